/*
 * Runs the real main form against a pseudo-terminal standing in for COM1, so that a benchmark can
 * drive the form and read the bytes it sends. The constructor prepares the error reporter, port
 * mapping and settings before creating the form, which opens its port at start-up. The free
 * functions keep Qt's events running while a benchmark waits.
 */
#include "BenchConsole.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "Application.h"
#include "FormControl.h"
#include "SettingsFile.h"
#include "UnitForm.h"

namespace {

void SaveComOne()
{
    QFile file(SettingsFilePath());
    // Six bytes are the four characters plus CR and LF; opening for writing replaces the file's
    // earlier content.
    if (!file.open(QIODevice::WriteOnly) || file.write("COM1\r\n") != 6)
        throw std::runtime_error("cannot write " + SettingsFilePath().toStdString());
}

}  // namespace

TBenchConsole::TBenchConsole()
{
    if (!FApparatus.IsValid())
        throw std::runtime_error("cannot open a pseudo-terminal");
    // A message box would wait for an operator that a benchmark does not have.
    TApplication::SetErrorReporter(
        [](const QString& message) { std::fprintf(stderr, "console error: %s\n", qPrintable(message)); });
    qputenv("VELMORA_PORTS", QByteArray("COM1=") + QByteArray::fromStdString(FApparatus.SlavePath()));
    SaveComOne();

    FForm = std::make_unique<TForm1>(QStringList{});
    if (!FormControl<QPushButton>(*FForm, "ButtonStart")->isEnabled())
        throw std::runtime_error("COM1 did not open at start-up");
    FForm->show();
    RunEventLoop(300);  // the first paint and the fonts are no part of any figure
}

TBenchConsole::~TBenchConsole()
{
    // The form goes first, while the port mapping and the error reporter it was started with are
    // still in place.
    FForm.reset();
    qunsetenv("VELMORA_PORTS");
    TApplication::SetErrorReporter(nullptr);
}

bool TBenchConsole::AwaitByte(std::uint8_t byte, int timeoutMs)
{
    // Bytes other than the awaited one are consumed and dropped. Each read gets the full
    // timeoutMs, so the whole wait can be longer.
    for (;;) {
        const auto received = FApparatus.Read(1, timeoutMs);
        if (received.empty())
            return false;
        if (received.front() == byte)
            return true;
    }
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    // Asked once more, so a condition met between the last 10 ms check and the timeout still
    // counts; done must therefore tolerate repeated calls.
    return done();
}
