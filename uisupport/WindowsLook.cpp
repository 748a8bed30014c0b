#include "PlatformLook.h"

#include <QApplication>
#include <QString>
#include <QStyle>
#include <QtGui/private/qguiapplication_p.h>

void PreparePlatform()
{
    // Text drawn by FreeType, as on Linux, rather than by DirectWrite, whose glyphs have
    // other shapes and widths: the layout's captions were fitted to FreeType's.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

void SettlePlatform(QApplication& application)
{
    // The style's own colours, as on Linux, rather than the Windows colour scheme's.
    application.setPalette(application.style()->standardPalette());
    // Windows lets a program that the operator is not using bring its window forward
    // only by flashing its taskbar button; a finished run must show its results at once.
    // (Qt offers the switch through its Windows interface alone.)
    using QNativeInterface::Private::QWindowsApplication;
    if (auto* windows = application.nativeInterface<QWindowsApplication>())
        windows->setWindowActivationBehavior(QWindowsApplication::AlwaysActivateWindow);
}

QString QtTranslationsFolder()
{
    return QStringLiteral(":/velmora/translations");
}
