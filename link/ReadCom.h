#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The reader of one run: collects the result frame on its own thread and hands the
// results to the window by a queued call. It never touches a widget. Created
// suspended; Start lets it run; it ends by itself and is joined at the latest when
// it is destroyed.
class TReadCom {
public:
    TReadCom() = default;
    ~TReadCom();
    TReadCom(const TReadCom&) = delete;
    TReadCom& operator=(const TReadCom&) = delete;

    void Start();
    // Waits until the reader has ended, at most timeoutMs (negative: as long as it
    // takes); true when it has.
    bool Wait(int timeoutMs = -1);
    bool IsFinished() const;

private:
    void Execute();

    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FEnded;
    bool FFinished = false;
};
