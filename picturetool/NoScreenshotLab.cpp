#include "ScreenshotHelp.h"
#include "ScreenshotSteps.h"

// A build without the laboratory database has nothing of it to wait for or to show.
void AwaitLabDatabase(TForm1&) {}

bool SaveLabDatabase(TForm1&, const QDir&)
{
    return true;
}

bool SaveLabHelpPictures(TForm1&, const QDir&)
{
    return true;
}
