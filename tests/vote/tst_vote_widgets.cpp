#include <QtTest>
class TstVoteWidgets : public QObject { Q_OBJECT };
QTEST_MAIN(TstVoteWidgets)
#include "tst_vote_widgets.moc"
