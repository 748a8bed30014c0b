#include "LabWorker.h"

#include <exception>

#include "HandOver.h"

TLabWorker::TLabWorker(QObject* receiver) : FReceiver(receiver)
{
    FThread = std::thread([this] { Run(); });
}

TLabWorker::~TLabWorker()
{
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
        FJobs.clear();
    }
    FWake.notify_all();
    FThread.join();
}

void TLabWorker::Post(TJob job)
{
    {
        const std::lock_guard lock(FMutex);
        FJobs.push_back(std::move(job));
    }
    FWake.notify_all();
}

void TLabWorker::Run()
{
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
            if (FStopping)
                return;
            job = std::move(FJobs.front());
            FJobs.pop_front();
        }
        TFollowUp followUp;
        try {
            followUp = job(FStopping);
        } catch (const std::exception&) {
            // Jobs tell their own failures; anything else only loses the job's outcome.
        }
        if (followUp && !FStopping)
            HandOver(FReceiver, std::move(followUp));
    }
}
