#include "PlatformLook.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

void PreparePlatform()
{
    // Qt's X11 back end hands the window's pixels over in shared memory, and before it
    // paints over pixels it handed over it waits for the X server to confirm it has read
    // them: a round trip for each blink of the waiting labels. A window this small is
    // cheaper to send over the connection.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

// The desktop's own palette, where it has one, is the operator's.
void SettlePlatform(QApplication&) {}

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
