// The least a blink costs on this machine and display: a bare window of the console's
// size, under the console's application object, whose only work is hiding and showing
// two labels every 200 ms, as the waiting indicator does. bench_wait_cpu's figure with
// the pointer away from the window is to be read against this one.

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "BenchConsole.h"
#include "BenchCpu.h"
#include "BenchOptions.h"
#include "BenchPointer.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const auto seconds = ReadCountOption(application.arguments(), "seconds", 10,
                                         "CPU time of a bare window blinking two labels, in % of one core.");
    if (!seconds)
        return 2;

    QWidget window;
    window.setFixedSize(737, 420);
    QLabel first("OCZEKIWANIE", &window);
    QLabel second("NA ODPOWIEDŹ", &window);
    first.move(347, 180);
    second.move(338, 204);
    window.show();
    RunEventLoop(300);
    if (DisplayHasPointer()) {
        const auto away = PlaceAwayFrom(window);
        if (!away) {
            std::fprintf(stderr, "the screen has no place outside the window for the pointer\n");
            return 1;
        }
        QCursor::setPos(*away);
        RunEventLoop(300);
    }

    QTimer blink;
    blink.setInterval(200);
    QObject::connect(&blink, &QTimer::timeout, &blink, [&] {
        const bool shown = !first.isVisible();
        first.setVisible(shown);
        second.setVisible(shown);
    });
    blink.start();
    RunEventLoop(500);

    const TCpuLoad load = MeasureEventLoop(*seconds);
    std::printf("A bare window blinking two labels for %.2f s (%s)\n", load.Seconds,
                DisplayHasPointer() ? "X display, pointer away from the window" : "no display");
    std::printf("  CPU load: %.3f %% of one core\n", load.Percent());
    std::printf("{\"benchmark\":\"bench_blink_floor\",\"platform\":\"%s\",\"seconds\":%.3f,\"cpu_ms\":%.3f,"
                "\"cpu_percent\":%.4f}\n",
                qPrintable(QGuiApplication::platformName()), load.Seconds, load.ProcessMs, load.Percent());
    return 0;
}
