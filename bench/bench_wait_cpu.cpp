// What a console costs while it waits for a result: START has been pressed, the
// apparatus is testing its subject and sends nothing. The waiting indicator blinks and
// the reader watches the line; the whole process should stay near idle.
//
// On a display with a pointer the cost depends on where the pointer rests: while it is
// over the window, Qt asks the X server where it is each time a waiting label
// reappears. Both places an operator leaves it are measured: on START, where the run
// was started with the mouse, and away from the window.

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <cstdio>
#include <exception>

#include "Application.h"
#include "BenchConsole.h"
#include "BenchCpu.h"
#include "BenchOptions.h"
#include "BenchPointer.h"
#include "FormControl.h"
#include "Session.h"
#include "UnitForm.h"

namespace {

constexpr double GoalPercent = 0.3;

void Report(const char* pointer, const TCpuLoad& load)
{
    const bool met = load.Percent() < GoalPercent;
    std::printf("Waiting for a result for %.2f s (START pressed, no bytes from the apparatus; pointer: %s)\n",
                load.Seconds, pointer);
    std::printf("  process CPU time: %.1f ms (user interface thread %.1f ms, other threads %.1f ms)\n",
                load.ProcessMs, load.UiThreadMs, load.ProcessMs - load.UiThreadMs);
    std::printf("  CPU load: %.3f %% of one core (goal: under %.1f %%) -> %s\n", load.Percent(), GoalPercent,
                met ? "goal met" : "GOAL MISSED");
    std::printf("{\"benchmark\":\"bench_wait_cpu\",\"platform\":\"%s\",\"pointer\":\"%s\",\"seconds\":%.3f,"
                "\"cpu_ms\":%.3f,\"ui_thread_cpu_ms\":%.3f,\"cpu_percent\":%.4f,\"goal_percent\":%.1f,"
                "\"goal_met\":%s}\n",
                qPrintable(QGuiApplication::platformName()), pointer, load.Seconds, load.ProcessMs,
                load.UiThreadMs, load.Percent(), GoalPercent, met ? "true" : "false");
    std::fflush(stdout);
}

int Measure(int seconds)
{
    TBenchConsole console;
    TForm1& form = console.Form();
    QPushButton* start = FormControl<QPushButton>(form, "ButtonStart");

    if (DisplayHasPointer()) {
        QCursor::setPos(start->mapToGlobal(start->rect().center()));
        RunEventLoop(300);  // the window learns that the pointer is over START
    }
    start->click();
    if (!console.AwaitByte(CMD_START, 2000)) {
        std::fprintf(stderr, "the apparatus never received START\n");
        return 1;
    }
    RunEventLoop(500);  // the reader has started and settled into its wait

    if (!DisplayHasPointer()) {
        Report("none (no display)", MeasureEventLoop(seconds));
    } else {
        Report("on START", MeasureEventLoop(seconds));
        const auto away = PlaceAwayFrom(form);
        if (!away) {
            std::fprintf(stderr, "the screen has no place outside the window for the pointer\n");
            return 1;
        }
        QCursor::setPos(*away);
        RunEventLoop(300);
        Report("away from the window", MeasureEventLoop(seconds));
    }

    const bool stillWaiting = form.Session().RunAwaited() && !start->isEnabled();
    FormControl<QPushButton>(form, "NOWY")->click();
    if (!stillWaiting) {
        std::fprintf(stderr, "the console left its waiting state without a result\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const auto seconds = ReadCountOption(application.arguments(), "seconds", 10,
                                         "CPU time of a console waiting for a result, in % of one core.");
    if (!seconds)
        return 2;
    try {
        return Measure(*seconds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_wait_cpu: %s\n", error.what());
        return 1;
    }
}
