#include <QtTest>
class TstQuestionTab : public QObject { Q_OBJECT };
QTEST_MAIN(TstQuestionTab)
#include "tst_question_tab.moc"
