/*
 * Runs the link's ReadResults on one thread; FFinished, set under FMutex, tells Wait and
 * IsFinished that it has returned.
 */
#include "ReadCom.h"

#include <chrono>

#include "Seriall_Unit.h"

TReadCom::~TReadCom()
{
    // Joining doesn't stop ReadResults: without the link's RequestStop it lasts until a frame is
    // decoded or the line fails.
    if (FThread.joinable())
        FThread.join();
}

void TReadCom::Start()
{
    FThread = std::thread([this] {
        Execute();
        std::lock_guard lock(FMutex);
        FFinished = true;
        FEnded.notify_all();
    });
}

void TReadCom::Execute()
{
    FSerial.ReadResults();
}

bool TReadCom::Wait(int timeoutMs)
{
    {
        std::unique_lock lock(FMutex);
        const auto finished = [this] { return FFinished; };
        if (timeoutMs < 0)
            FEnded.wait(lock, finished);
        else if (!FEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished))
            return false;
    }
    if (FThread.joinable())
        FThread.join();
    return true;
}

bool TReadCom::IsFinished() const
{
    std::lock_guard lock(FMutex);
    return FFinished;
}
