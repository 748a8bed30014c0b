#include "ProgramIcon.h"

QIcon ProgramIcon()
{
    // Rendered from velmora.svg at build time, so the window needs no SVG support of Qt.
    QIcon icon;
    icon.addFile(":/velmora/icons/48x48/velmora.png", QSize(48, 48));
    icon.addFile(":/velmora/icons/256x256/velmora.png", QSize(256, 256));
    return icon;
}
