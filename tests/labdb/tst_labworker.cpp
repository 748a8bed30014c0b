#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>

#include "LabWorker.h"
#include "TestPatience.h"

// The dialogs' worker: jobs one after another off the caller's thread, what to do with
// their outcome back on it, and an end that cuts the job under way short and begins no
// other.
class TestLabWorker : public QObject {
    Q_OBJECT

private slots:
    void outcomesComeBackInOrder();
    void endCutsTheJobUnderWayShort();
};

void TestLabWorker::outcomesComeBackInOrder()
{
    QObject receiver;
    TLabWorker worker(&receiver);
    QList<int> outcomes;
    for (int job = 1; job <= 5; ++job)
        worker.Post([&outcomes, job, caller = QThread::currentThread()](const std::atomic<bool>&) {
            const bool offTheCaller = QThread::currentThread() != caller;
            return TLabWorker::TFollowUp([&outcomes, job, caller, offTheCaller] {
                outcomes << (offTheCaller && QThread::currentThread() == caller ? job : -job);
            });
        });
    QTRY_COMPARE_WITH_TIMEOUT(outcomes, (QList<int>{1, 2, 3, 4, 5}), Patience);
}

void TestLabWorker::endCutsTheJobUnderWayShort()
{
    QObject receiver;
    std::atomic<bool> began{false}, cut{false}, laterBegan{false};
    bool followedUp = false;
    {
        TLabWorker worker(&receiver);
        // As a wait for a server that never answers.
        worker.Post([&](const std::atomic<bool>& cancelled) {
            began = true;
            while (!cancelled)
                QThread::msleep(1);
            cut = true;
            return TLabWorker::TFollowUp([&followedUp] { followedUp = true; });
        });
        worker.Post([&](const std::atomic<bool>&) {
            laterBegan = true;
            return TLabWorker::TFollowUp();
        });
        QTRY_VERIFY_WITH_TIMEOUT(began.load(), Patience);
    }
    QVERIFY(cut.load());
    QVERIFY(!laterBegan.load());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!followedUp);
}

QTEST_GUILESS_MAIN(TestLabWorker)
#include "tst_labworker.moc"
