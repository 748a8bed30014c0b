#include <iostream>

#include "Application.h"
#include "ConsoleCommandLine.h"
#include "SignalCloser.h"
#include "UnitForm.h"

int main(int argc, char** argv)
{
    if (const auto answer = AnswerWithoutWindow(argc, argv)) {
        std::cout << *answer;
        return 0;
    }
    if (const auto status = RunWithoutWindow(argc, argv))
        return *status;
    TApplication application(argc, argv);
    TForm1 window(application.arguments().mid(1));
    TSignalCloser closer(&window);
    window.show();
    return application.exec();
}
