// velmora-sim: the reaction-time apparatus on a pseudo-terminal.

#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "PseudoTerminal.h"
#include "Simulator.h"

namespace {

std::atomic<bool> StopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void RequestStop(int) { StopRequested.store(true); }

void StopOnSignals()
{
    // No SA_RESTART is set, so a signal ends a waiting poll with EINTR and Serve soon checks the
    // flag again.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string_view program = argc > 0 ? argv[0] : "velmora-sim";
    TCommandLine commandLine;
    try {
        // Skips the program name; with argc 0 the range is empty instead of starting past the end
        // of argv.
        const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
        commandLine = ParseArguments(arguments);
    } catch (const TArgumentError& error) {
        std::cerr << program << ": " << error.what() << "\nTry '" << program << " --help'." << std::endl;
        // Exit status 2 marks bad arguments, 1 a failure while running.
        return 2;
    }
    if (commandLine.ShowHelp) {
        std::cout << HelpText(program);
        return 0;
    }
    if (commandLine.ShowVersion) {
        std::cout << VersionText();
        return 0;
    }

    try {
        StopOnSignals();
        // Lives until the try block ends: its destructor closes the master, which is what drops
        // the line after HungUp.
        const TPseudoTerminal terminal;
        // Flushed by endl before Serve takes over the thread, so whoever starts the program can
        // read the path at once.
        std::cout << "Apparatus on " << terminal.Path() << "\nVELMORA_PORTS=COM1=" << terminal.Path() << std::endl;

        TSimulator simulator(commandLine.Options, std::cout);
        if (simulator.Serve(terminal.MasterFd(), StopRequested) == TServeEnd::HungUp)
            std::cout << "-- line dropped, exiting" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << program << ": " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
