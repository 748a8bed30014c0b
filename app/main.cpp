#include <iostream>

#include "Application.h"
#include "ConsoleCommandLine.h"
#include "LabDbPlace.h"
#include "SignalCloser.h"
#include "UnitForm.h"

int main(int argc, char** argv)
{
    if (const auto answer = AnswerWithoutWindow(argc, argv)) {
        std::cout << *answer;
        return 0;
    }
    TApplication application(argc, argv);
    if (application.arguments().value(1) == "--board")
        return RunBoard(application.arguments().mid(2));
    TForm1 window(application.arguments().mid(1));
    TSignalCloser closer(&window);
    window.show();
    return application.exec();
}
