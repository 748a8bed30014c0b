#include "PlatformLook.h"

#include <QApplication>
#include <QStyle>

void PreparePlatform()
{
    // Text drawn by FreeType, as on Linux, rather than by DirectWrite, whose glyphs have
    // other shapes and widths: the layout's captions were fitted to FreeType's.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

void SettlePlatformLook(QApplication& application)
{
    // The style's own colours, as on Linux, rather than the Windows colour scheme's.
    application.setPalette(application.style()->standardPalette());
}
