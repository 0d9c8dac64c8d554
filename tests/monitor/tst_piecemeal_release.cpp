// A large structure handed over to be freed goes later, a piece at a time, from the
// event loop: none at once, all in the end, and whatever is left when its owner goes.
#include "base/PiecemealRelease.h"

#include <QtTest>

class TstPiecemealRelease : public QObject
{
    Q_OBJECT
private slots:
    void piecesGoOnLaterTurns();
    void whatIsLeftGoesWithTheOwner();
};

void TstPiecemealRelease::piecesGoOnLaterTurns()
{
    PiecemealRelease release;
    std::vector<std::weak_ptr<std::vector<int>>> watched;
    for (int i = 0; i < 50; ++i) {
        auto piece = std::make_shared<std::vector<int>>(10000, i);
        watched.push_back(piece);
        release.release(std::move(piece));
    }
    release.release(nullptr); // nothing to free is no piece
    QVERIFY(std::none_of(watched.begin(), watched.end(), [](const auto &w) { return w.expired(); }));
    QVERIFY(!release.idle());
    QTRY_VERIFY(release.idle());
    QVERIFY(std::all_of(watched.begin(), watched.end(), [](const auto &w) { return w.expired(); }));
}

void TstPiecemealRelease::whatIsLeftGoesWithTheOwner()
{
    std::weak_ptr<int> watched;
    {
        PiecemealRelease release;
        auto piece = std::make_shared<int>(7);
        watched = piece;
        release.release(std::move(piece));
    }
    QVERIFY(watched.expired());
}

QTEST_GUILESS_MAIN(TstPiecemealRelease)
#include "tst_piecemeal_release.moc"
