#pragma once

// The console's command line as far as it is answered before the application object
// exists, so that it needs no display: "--help", "--version" and "--import-norms FILE"
// as the first argument. Every other first argument, "test" among them, is left to the
// window.

#include <optional>
#include <string>

// The text to print before exiting, or nothing when the window is to start.
std::optional<std::string> AnswerWithoutWindow(int argc, const char* const* argv);

// The exit status of a command that runs without the window ("--import-norms FILE"), or
// nothing when the window is to start.
std::optional<int> RunWithoutWindow(int argc, char** argv);
