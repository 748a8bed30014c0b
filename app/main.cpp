#include "Application.h"
#include "SignalCloser.h"
#include "UnitForm.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TForm1 window(application.arguments().mid(1));
    TSignalCloser closer(&window);
    window.show();
    return application.exec();
}
