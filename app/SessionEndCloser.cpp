#include "SignalCloser.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "UnitForm.h"

// Windows sends no signals: the end of a session (logout, shutdown) is what closes the
// window here, at once, before Windows ends the program.
TSignalCloser::TSignalCloser(TForm1* window) : FWindow(window)
{
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Close(); });
}

TSignalCloser::~TSignalCloser() = default;

void TSignalCloser::Close()
{
    FWindow->CloseAtOnce();
}
