#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class TSeriall;

// The reader of one run: collects the result frame of the window's link on its own
// thread; the link's queued signals hand the results over. It never touches a widget.
// Created suspended; Start lets it run; it ends by itself and is joined at the latest
// when it is destroyed.
class TReadCom {
public:
    explicit TReadCom(TSeriall& serial) : FSerial(serial) {}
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

    TSeriall& FSerial;
    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FEnded;
    bool FFinished = false;
};
