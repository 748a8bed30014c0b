/*
 * A posted job is checked against the thread's interruption twice, before it starts and before its
 * follow-up is handed to the receiver, so that jobs still queued when the end begins are dropped.
 */
#include "LabWorker.h"

#include <exception>

#include "HandOver.h"
#include "LabDatabase.h"

TLabWorker::TLabWorker(QObject* receiver) : FReceiver(receiver), FJobs(new QObject)
{
    TLabDatabase::FindDriver();
    FThread.Start(FJobs);
}

TLabWorker::~TLabWorker() = default;

void TLabWorker::Post(TJob job)
{
    // The job gets the flag itself by reference, so it sees a cancel made while it runs.
    HandOver(FJobs, [job = std::move(job), receiver = FReceiver, &cancelled = FThread.Cancelled()] {
        if (TWorkerThread::Interrupted())
            return;
        TFollowUp followUp;
        try {
            followUp = job(cancelled);
        } catch (const std::exception&) {
            // Jobs tell their own failures; anything else only loses the job's outcome.
        }
        if (followUp && !TWorkerThread::Interrupted())
            HandOver(receiver, std::move(followUp));
    });
}
