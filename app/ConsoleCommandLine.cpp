/*
 * Answers the informational options with a text before any window exists. AnswerWithoutWindow
 * looks at the first argument only and returns the finished text from one of two helpers, or
 * nothing when the start should go on. It prints nothing itself; that is left to the caller.
 */
#include "ConsoleCommandLine.h"

#include <string_view>

#include "Version.h"

namespace {

std::string HelpText(std::string_view program)
{
    // The raw string keeps its line breaks and spaces exactly, so the seven spaces before each
    // further form line it up under the first, after "Usage: ". The name is the one the program
    // was started by.
    return "Usage: " + std::string(program) + R"( [test]
       )" + std::string(program) + R"( --board [ADDRESS]
       )" + std::string(program) + R"( --export-manuals FOLDER
       )" + std::string(program) + R"( --help | --version

The console of the reaction-time test apparatus on a serial line. The window is
in Polish.

  test        demonstration mode: the detailed results page at once, with
              buttons that fill the table with random times
  --board     the laboratory's board alone, full screen (F11 leaves it): every
              station's state from the laboratory database, for a wall display;
              no port is opened. ADDRESS is the database's connection URI, by
              default the one set in the preferences or VELMORA_DATABASE
  --export-manuals FOLDER
              write the operator's manual and the administrator's handbook
              (Polish) into FOLDER as PDF files, and exit
  --help      show this text and exit
  --version   show the version and exit

Environment:
  VELMORA_PORTS     the port list instead of the machine's serial ports, as
                    NAME=DEVICE entries separated by ';', for example
                    COM1=/dev/ttyUSB0;COM2=/dev/ttyUSB1
  VELMORA_DATABASE  a PostgreSQL connection URI of the laboratory's results
                    database, such as postgresql://operator@db.example/velmora;
                    it takes the place of the one set in the preferences. The
                    password comes from ~/.pgpass or libpq's environment, never
                    from the console

The operator needs access to the serial device, usually as a member of the
group dialout. See velmora(1).
)";
}

std::string VersionText()
{
    return "velmora " + std::string(VelmoraVersion) + "\n" + std::string(VelmoraCopyright) + "\n";
}

}  // namespace

std::optional<std::string> AnswerWithoutWindow(int argc, const char* const* argv)
{
    // With no argument there is no argv[1] to read: it is the null that ends the list.
    if (argc < 2)
        return std::nullopt;
    // Options further on are not looked at: "test --help" gives nothing here and goes on to the
    // window.
    const std::string_view first = argv[1];
    if (first == "--help")
        return HelpText(argv[0]);
    if (first == "--version")
        return VersionText();
    return std::nullopt;
}
