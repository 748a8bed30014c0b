#pragma once

// The command line of velmora-sim.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "SimOptions.h"

struct TCommandLine {
    TSimOptions Options;
    bool ShowHelp = false;
    bool ShowVersion = false;
};

class TArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws TArgumentError.
TCommandLine ParseArguments(std::span<const std::string_view> arguments);

std::string HelpText(std::string_view program);
std::string VersionText();
