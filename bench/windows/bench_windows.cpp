// bench-windows <console|floor> <seconds>: the Windows console measured as it runs, under
// Wine or on Windows, beside the least a blink costs there (bench/run-windows runs both
// alike, one after the other, in one run).
//   console  the console's window as velmora.exe makes it, with COM1 open (the simulator
//            answers nothing): when its window was first shown, then START pressed and
//            the CPU it takes while it waits, the pointer away from the window;
//   floor    a bare window of the console's size that only blinks two labels every
//            200 ms, as the waiting indicator does (bench_blink_floor's idea), measured
//            the same way.
// Prints one JSON line: the moment the window was shown (ms since 1970, to be read against
// the moment the program was launched), the process's creation, and the CPU time Windows
// counts (in its coarse steps) while it waits.

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <windows.h>

#include "Application.h"
#include "UnitForm.h"

namespace {

constexpr int BlinkMs = 200;

double Milliseconds(const FILETIME& time)
{
    return double((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e4;
}

// CPU time of the process and of the calling thread, in ms.
struct TTimes {
    double Process = 0;
    double Thread = 0;
};

TTimes CpuTimes()
{
    FILETIME creation, exit, kernel, user;
    TTimes times;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    times.Process = Milliseconds(kernel) + Milliseconds(user);
    GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
    times.Thread = Milliseconds(kernel) + Milliseconds(user);
    return times;
}

// A file beside the program that tells an onlooker where the measurement begins and
// ends: Windows's own CPU counters, and Wine's, tick in 10 ms steps, too coarse for a
// waiting process, so under Wine bench/run-windows reads the Linux scheduler's
// nanoseconds of this process meanwhile.
void Mark(const QString& name)
{
    QFile file(QCoreApplication::applicationDirPath() + "/" + name);
    file.open(QIODevice::WriteOnly);
}

// The process's creation, in ms since 1970.
double CreatedAt()
{
    FILETIME creation, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    constexpr double From1601To1970Ms = 11644473600000.0;
    return Milliseconds(creation) - From1601To1970Ms;
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The moment the window was first exposed and painted, in ms since 1970.
qint64 ShownAt(QWidget& window)
{
    qint64 shown = 0;
    window.show();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            shown = QDateTime::currentMSecsSinceEpoch();
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return shown;
}

// The pointer where an operator leaves it while the subject works: off the window.
void PointerAway(const QWidget& window)
{
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    QCursor::setPos(frame.right() + 40 < screen.right() ? QPoint(screen.right() - 10, screen.bottom() - 10)
                                                        : QPoint(screen.left() + 10, screen.bottom() - 10));
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    const int seconds = arguments.value(2).toInt();
    if ((mode != "console" && mode != "floor") || seconds <= 0) {
        std::fprintf(stderr, "usage: bench-windows console|floor <seconds>\n");
        return 2;
    }

    std::unique_ptr<QWidget> window;
    QTimer blink;
    if (mode == "console") {
        window = std::make_unique<TForm1>(QStringList{});
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(737, 420);
        auto* first = new QLabel("OCZEKIWANIE", window.get());
        auto* second = new QLabel("NA ODPOWIEDŹ", window.get());
        first->move(347, 180);
        second->move(338, 204);
        blink.setInterval(BlinkMs);
        QObject::connect(&blink, &QTimer::timeout, &blink, [first, second] {
            const bool shown = !first->isVisible();
            first->setVisible(shown);
            second->setVisible(shown);
        });
    }
    const qint64 shown = ShownAt(*window);
    if (!shown) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    RunEventLoop(300);
    PointerAway(*window);
    if (mode == "console") {
        auto* start = window->findChild<QPushButton*>("ButtonStart");
        if (!start || !start->isEnabled()) {
            std::fprintf(stderr, "COM1 is not open: START cannot be pressed\n");
            return 1;
        }
        start->click();
    } else {
        blink.start();
    }
    // The reader settles into its wait, the blink into its pace.
    RunEventLoop(1000);

    QElapsedTimer clock;
    clock.start();
    const TTimes before = CpuTimes();
    Mark("measure-start");
    RunEventLoop(seconds * 1000);
    Mark("measure-end");
    const TTimes after = CpuTimes();
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    if (mode == "console" && window->findChild<QPushButton*>("ButtonStart")->isEnabled()) {
        std::fprintf(stderr, "the console stopped waiting during the measurement\n");
        return 1;
    }
    std::printf(
        "{\"benchmark\":\"bench-windows\",\"mode\":\"%s\",\"created_ms\":%.0f,\"shown_ms\":%lld,"
        "\"seconds\":%.3f,\"windows_cpu_ms\":%.0f,\"windows_ui_thread_cpu_ms\":%.0f}\n",
        qPrintable(mode), CreatedAt(), shown, wall / 1e3, after.Process - before.Process, after.Thread - before.Thread);
    std::fflush(stdout);
    return 0;
}
