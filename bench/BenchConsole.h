#pragma once

// The console under measurement: its main window, shown, with COM1 on a pseudo-terminal
// whose master side plays the apparatus. COM1 is saved in opcje.opt beforehand, so the
// window reopens it at start-up as it would the operator's port.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "TestPty.h"

class TForm1;

using TBenchClock = std::chrono::steady_clock;

class TBenchConsole {
public:
    // Throws std::runtime_error when the pseudo-terminal or opcje.opt cannot be made,
    // or when COM1 does not open.
    TBenchConsole();
    ~TBenchConsole();
    TBenchConsole(const TBenchConsole&) = delete;
    TBenchConsole& operator=(const TBenchConsole&) = delete;

    TForm1& Form() { return *FForm; }
    TestPty& Apparatus() { return FApparatus; }

    // On the apparatus side: reads what the console sent until `byte` comes (true) or
    // nothing comes for timeoutMs (false).
    bool AwaitByte(std::uint8_t byte, int timeoutMs);

private:
    TestPty FApparatus;
    std::unique_ptr<TForm1> FForm;
};

// Runs the user-interface thread's event loop for ms milliseconds, idle in between.
void RunEventLoop(int ms);

// Runs the event loop until done() holds (true) or timeoutMs passes (false). done() is
// looked at every 10 ms.
bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs);
