/*
 * Chooses one course from the command line: a printed answer, the export of manuals, RunBoard, or
 * the main window with its event loop. The printed answer returns before TApplication is built.
 */
#include <iostream>
#include <string_view>

#include "Application.h"
#include "ConsoleCommandLine.h"
#include "LabDbPlace.h"
#include "ManualPdf.h"
#include "SignalCloser.h"
#include "UnitForm.h"

int main(int argc, char** argv)
{
    if (const auto answer = AnswerWithoutWindow(argc, argv)) {
        std::cout << *answer;
        return 0;
    }
    TApplication application(argc, argv);
    // With any other number of arguments the option is not recognised here and control goes on to
    // the checks below.
    if (argc == 3 && std::string_view(argv[1]) == "--export-manuals") {
        try {
            WriteManualPdfs(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& error) {
            std::cerr << "velmora: " << error.what() << '\n';
            return 1;
        }
        return 0;
    }
    if (application.arguments().value(1) == "--board")
        return RunBoard(application.arguments().mid(2));
    TForm1 window(application.arguments().mid(1));
    TSignalCloser closer(&window);
    window.show();
    return application.exec();
}
