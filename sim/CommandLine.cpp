/*
 * Turns the simulator's arguments into options, and supplies its help and version texts.
 * ParseArguments walks the list once, splits off an attached value, matches the name and leaves
 * numbers to the three Parse helpers, which check text and range. Malformed, out-of-range or
 * unknown input ends parsing with a TArgumentError. Help and version only set flags, leaving the
 * caller to act on them.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "Protocol.h"
#include "Version.h"

namespace {

// Slower than a hundredth of real time is no use, and would overflow the pacing.
constexpr double SlowestSpeedUp = 0.01;

using TFaultFlag = bool TFaults::*;

const std::map<std::string_view, TFaultFlag, std::less<>>& FaultOptions()
{
    // Each name maps to a pointer to a member of TFaults, so a new fault switch needs only a row
    // here to be parsed. The string_view keys point at literals, which live as long as the
    // program.
    static const std::map<std::string_view, TFaultFlag, std::less<>> options{
        {"--stray-byte", &TFaults::StrayByte},
        {"--broken-marker", &TFaults::BrokenMarker},
        {"--count-above-98", &TFaults::CountAbove98},
        {"--no-answer", &TFaults::NoAnswer},
        {"--random-chunks", &TFaults::RandomChunks},
        {"--hang-up", &TFaults::HangUp},
        {"--garbage-flood", &TFaults::GarbageFlood},
    };
    return options;
}

std::uint64_t ParseSeed(const std::string& text)
{
    // strtoull would accept a sign and turn -1 into 18446744073709551615, so only digits are let
    // through to it.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw TArgumentError("--seed wants a whole number from 0 to 18446744073709551615, not '" + text + "'");
    // A successful call does not clear errno, so a leftover ERANGE would refuse a good seed.
    errno = 0;
    const unsigned long long seed = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        throw TArgumentError("--seed " + text + " is too large");
    return seed;
}

double ParseSpeedUp(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const double speedUp = std::strtod(text.c_str(), &end);
    // The whole text must be the number: for "2x" strtod stops at the x, short of the end. ERANGE
    // catches values a double cannot hold, such as 1e999.
    const bool number = !text.empty() && end == text.c_str() + text.size() && errno != ERANGE;
    // NaN compares false with everything, so the range test alone would let it pass. Zero is
    // exempt from the lower bound; 0.005 and negative factors are refused.
    if (!number || std::isnan(speedUp) || (speedUp != 0.0 && speedUp < SlowestSpeedUp))
        throw TArgumentError("--speed-up wants 0 (as fast as possible) or a factor of at least 0.01, not '" + text
                             + "'");
    return speedUp;
}

int ParseAnticipations(const std::string& text)
{
    // At most two digits means stoi cannot overflow; it also refuses "007".
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        throw TArgumentError("--anticipations wants a whole number from 0 to 98, not '" + text + "'");
    const int count = std::stoi(text);
    // The two-digit limit is wider than the range, so the frame's record slots decide the real
    // maximum.
    if (count > int(TResultFrame::RecordSlots))
        throw TArgumentError("--anticipations wants a whole number from 0 to 98, not '" + text + "'");
    return count;
}

}  // namespace

TCommandLine ParseArguments(std::span<const std::string_view> arguments)
{
    TCommandLine commandLine;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string> value;
        // Only names with two dashes are split, at the first equals sign: "--seed=5" becomes
        // "--seed" and "5". The value is taken before name is shortened, because equals is a
        // position in the full argument. "--seed=" gives an empty value, which the Parse helpers
        // refuse.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const auto takeValue = [&]() -> std::string {
            if (value)
                return *value;
            if (i + 1 >= arguments.size())
                throw TArgumentError(std::string(name) + " wants a value");
            // Moving i on keeps the loop from reading the value as an option. The next argument is
            // taken whatever it looks like, so in "--seed --attentive" the seed parser refuses
            // "--attentive".
            return std::string(arguments[++i]);
        };

        if (name == "--help" || name == "-h") {
            // Parsing goes on after this, so a bad argument later in the list still throws.
            commandLine.ShowHelp = true;
        } else if (name == "--version") {
            commandLine.ShowVersion = true;
        } else if (name == "--seed") {
            commandLine.Options.Seed = ParseSeed(takeValue());
        } else if (name == "--speed-up") {
            commandLine.Options.SpeedUp = ParseSpeedUp(takeValue());
        } else if (name == "--anticipations") {
            commandLine.Options.Anticipations = ParseAnticipations(takeValue());
        } else if (name == "--attentive") {
            if (value)
                throw TArgumentError("--attentive takes no value");
            commandLine.Options.Attentive = true;
        } else if (const auto fault = FaultOptions().find(name); fault != FaultOptions().end()) {
            if (value)
                throw TArgumentError(std::string(name) + " takes no value");
            // Switches are only ever turned on, so several faults add up in any order.
            commandLine.Options.Faults.*(fault->second) = true;
        } else {
            // Quotes the argument as given, with any "=value"; i has not moved, since takeValue
            // was not called.
            throw TArgumentError("unknown argument '" + std::string(arguments[i]) + "'");
        }
    }
    return commandLine;
}

std::string HelpText(std::string_view program)
{
    // The text is a literal: its figures and defaults do not follow the constants in the code and
    // must be changed along with them.
    return "Usage: " + std::string(program) + R"( [options]

Simulates the reaction-time apparatus on a pseudo-terminal. Prints the terminal's
path and a line VELMORA_PORTS=COM1=<path>: export it before starting the console
and the console sees the simulator as COM1. Logs every byte the console sends and
every run. Runs until interrupted (Ctrl+C) or terminated.

Options:
  --seed N          seed of the random results (default: from the clock; the
                    seed used is logged, so a session can be repeated)
  --speed-up F      divide run durations and line pacing by F (default 1;
                    0 means as fast as possible)
  --attentive       the subject answers every stimulus in time: no missed
                    stimuli, so the console can chart every run
  --anticipations N the subject answers N stimuli of every run too fast to be
                    a reaction (0.05-0.09 s), spread evenly over the run: with 3
                    of 49 stimuli numbers 13, 25 and 37
  --help            show this text
  --version         show the version

Faults, applied to every run (they can be combined):
  --stray-byte      one random byte in front of the frame
  --broken-marker   one of the 21 marker bytes of the frame is wrong
  --count-above-98  the frame says 120 stimuli
  --no-answer       the run ends and nothing is sent
  --random-chunks   the bytes go out in random pieces of 1 to 48 bytes with
                    stalls of 1 to 20 ms (the stalls are not sped up)
  --hang-up         half the frame, then the pty is closed (0.1 s later, so
                    the console can read that half) and the simulator exits
  --garbage-flood   4096 random bytes in front of the frame

The apparatus:
  PR 1 and PR 2 show the chosen number of stimuli; PR 3, the test programme,
  always 49. PR 1 lasts N * 60 / tempo seconds, and an answer counts only
  within the interval between two stimuli (at most 1 s); PR 2 and PR 3 go at the
  subject's pace: each stimulus takes its reaction time (or the 1.5 s answer
  window when missed) plus a pause of 0.5 s. A missed stimulus has the time
  FF,FF; the third byte of a record is the lamp (1-5) that showed it, the same
  sequence in every run with the fixed layout. Errors are answers with the wrong
  key, correct answers those with the right key; both carry their time, so
  errors + correct = answered stimuli. Longest, shortest and mean are over the
  answered stimuli, the mean truncated to whole hundredths; all three are FF,FF
  when nothing was answered. The time figure is the run's duration in whole
  seconds, truncated. Settings are kept across resets; before any arrive, a run
  uses PR 1, 30/min, right hand, fixed layout, 49 stimuli. A reset cancels a
  run or a transmission; a START during either starts a new run.
)";
}

std::string VersionText()
{
    return "velmora-sim (Velmora) " + std::string(VelmoraVersion) + "\n" + std::string(VelmoraCopyright) + "\n";
}
