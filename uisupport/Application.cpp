#include "Application.h"

#include "GroupBoxStyle.h"
#include "PlatformLook.h"
#include "ProgramIcon.h"

#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>

namespace {

void ShowErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message + ".", QMessageBox::Ok);
    box.exec();
}

TApplication::TErrorReporter& Reporter()
{
    static TApplication::TErrorReporter reporter = ShowErrorBox;
    return reporter;
}

int& WithPlatformDefaults(int& argc)
{
    PreparePlatform();
    return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(WithPlatformDefaults(argc), argv)
{
    // No display name: the desktop would append it to the window caption.
    setApplicationName("Velmora");
    setWindowIcon(ProgramIcon());
    // The name of the menu entry: Wayland docks group the window under it and show its icon.
    setDesktopFileName("velmora");
    setStyle(new TGroupBoxStyle);
    SettlePlatform(*this);
    // The fonts the layout's pixels were measured with come with the program: Windows
    // has none of them, and a Linux desktop may lack them or alias them to others.
    for (const QString& file : QDir(":/velmora/fonts").entryList(QDir::Files))
        QFontDatabase::addApplicationFont(":/velmora/fonts/" + file);
    setFont(WindowFont());
    // Qt's own texts (dialog buttons, context menus of text fields) in the console's
    // language, whatever the desktop's; without the translations they stay English.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Polish, QLocale::Poland), "qtbase", "_",
                         QtTranslationsFolder()))
        installTranslator(translator);
}

QFont TApplication::WindowFont()
{
    // The layout was drawn for an 8-point bitmap sans serif that Linux does not have.
    // Liberation Sans (Arial's metrics) is wider than it: "49 bodźców(standard)" would
    // not fit its radio button beside Fusion's indicator. The narrow cut of the same
    // family keeps every caption inside its control and matches the Arial stand-in.
    QFont font("Liberation Sans Narrow");
    font.setPixelSize(11);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont TApplication::ArialFont(int pixelSize)
{
    // Liberation Sans is metric-compatible with Arial.
    QFont font("Liberation Sans");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError("Nieznany błąd");
    }
    return true;
}

void TApplication::ReportError(const QString& message)
{
    Reporter()(message);
}

void TApplication::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    }
}

void TApplication::SetErrorReporter(TErrorReporter reporter)
{
    Reporter() = reporter ? std::move(reporter) : TErrorReporter(ShowErrorBox);
}
