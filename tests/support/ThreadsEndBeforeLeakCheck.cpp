#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// LeakSanitizer looks for leaks at the very end of the process, after every exit handler,
// stopping the process's threads to read their stacks. Qt's threads are detached: the end
// of QThread::wait() is not the end of the thread, which still runs its last steps in the
// kernel. Should the leak check stop such a thread half gone, the sanitizer's own tracer
// crashes ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error") and
// a program that did its work fails. So, in the build under AddressSanitizer, a program's
// last exit handler waits until its other threads are gone; a thread that lives on (a
// library's own) is left after a short while, as the leak check copes with a running one.
namespace {

int OtherThreads()
{
    std::error_code error;
    int count = -1;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
        ++count;
    return count;
}

void WaitForOtherThreadsToEnd()
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (OtherThreads() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Registered before main: the exit handlers run last registered first, so this one runs
// after those of Qt's objects that are made on first use, which end Qt's threads.
__attribute__((constructor)) void WaitAtExit()
{
    std::atexit(&WaitForOtherThreadsToEnd);
}

}  // namespace
