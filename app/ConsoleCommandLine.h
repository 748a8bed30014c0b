#pragma once

// The console's command line as far as it is answered before the application object
// exists, so that it needs no display: "--help" and "--version" as the first argument.
// Every other first argument, "test" among them, is left to the window.

#include <optional>
#include <string>

// The text to print before exiting, or nothing when the window is to start.
std::optional<std::string> AnswerWithoutWindow(int argc, const char* const* argv);
