#include "ConsoleCommandLine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <string_view>

#include "NormImport.h"

#include "Version.h"

namespace {

std::string HelpText(std::string_view program)
{
    return "Usage: " + std::string(program) + R"( [test]
       )" + std::string(program) + R"( --import-norms FILE
       )" + std::string(program) + R"( --help | --version

The console of the reaction-time test apparatus on a serial line. The window is
in Polish.

  test        demonstration mode: the detailed results page at once, with
              buttons that fill the table with random times
  --import-norms FILE
              import the norm sets of a CSV file (norma;program;bodźce;tempo;
              miara;od;do;sten;centyl) into the results journal, each a new
              version of its name, and make each the station's norms for the
              test settings it covers that have none chosen; prints what was
              imported, or every error of the file with its line, and exits
              (status 0 when imported)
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
    if (argc < 2)
        return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--help")
        return HelpText(argv[0]);
    if (first == "--version")
        return VersionText();
    return std::nullopt;
}

std::optional<int> RunWithoutWindow(int argc, char** argv)
{
    if (argc < 2 || std::string_view(argv[1]) != "--import-norms")
        return std::nullopt;
    QCoreApplication application(argc, argv);
    // The journal and the preferences are the window's own: the same folders.
    QCoreApplication::setApplicationName("Velmora");
    QTextStream out(stdout);
    QTextStream errors(stderr);
    if (argc != 3) {
        errors << "Usage: " << argv[0] << " --import-norms FILE\n";
        return 2;
    }
    return ImportNormsFromCommandLine(QString::fromLocal8Bit(argv[2]), out, errors);
}
