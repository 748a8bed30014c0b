// The board under load: 30 stations, each changing its state every second, publish
// through publishers of their own (in a process of their own, as the stations are other
// computers), and the board follows them: the delay from a station's change to the
// board's tile showing it (median, 99th percentile; goal: 99th under 500 ms), and what
// the board costs (CPU of its process); then the stations close one after another, as
// their consoles do, and the delay from each closing to its tile saying so. Each state
// carries the moment it was made in its subject's code, on the steady clock every
// process of this computer shares. Runs beside a throwaway PostgreSQL server: bench/run
// starts it with scripts/with-postgres.

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "Application.h"
#include "BenchConsole.h"
#include "BenchCpu.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "BoardWindow.h"
#include "LabDatabase.h"
#include "StationPublisher.h"
#include "StationTile.h"
#include "TestLabServer.h"
#include "TestMoment.h"
#include "TestSpawn.h"

namespace {

constexpr double GoalMs = 500;
constexpr int StartPatienceMs = 60000;
// Before measuring: every station has published a few times.
constexpr int WarmUpMs = 3000;
const QString PlayStations = "--play-stations";

QString StationName(int station)
{
    return QString("stacja-%1").arg(station + 1, 2, 10, QChar('0'));
}

// The stations: each changes its state once a second, one after another through the
// second, until the measurer closes their standard input (at the latest after seconds);
// then each closes as a console does, its last state stamped with the moment.
int Play(int stations, int seconds)
{
    TLabDatabase(TLabAddress::Parse(TestLabServer::Uri())).Open();
    std::vector<std::unique_ptr<TStationPublisher>> publishers;
    for (int station = 0; station < stations; ++station) {
        TLabSettings settings;
        settings.SavedUri = TestLabServer::Uri();
        settings.Station = StationName(station);
        publishers.push_back(std::make_unique<TStationPublisher>(settings));
    }
    constexpr TStationActivity Cycle[] = {TStationActivity::SettingsSent, TStationActivity::Running,
                                          TStationActivity::Result, TStationActivity::Ready};
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1000 / stations);
    int changes = 0;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const int station = changes % stations;
        const int round = changes / stations;
        TStationState state;
        state.Station = StationName(station);
        state.Operator = "ola";
        state.Activity = Cycle[round % 4];
        state.Since = TStationState::TClock::now();
        state.Subject = QString::number(SteadyMoment());
        publishers[std::size_t(station)]->Publish(state);
        ++changes;
    });
    tick.start();
    QTimer::singleShot(seconds * 1000, &tick, [] { QCoreApplication::quit(); });
    QSocketNotifier closing(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&closing, &QSocketNotifier::activated, &closing, [&closing] {
        closing.setEnabled(false);
        QCoreApplication::quit();
    });
    const int status = QCoreApplication::exec();
    tick.stop();
    for (int station = 0; station < stations; ++station) {
        TStationState state;
        state.Station = StationName(station);
        state.Operator = "ola";
        state.Activity = TStationActivity::Closed;
        state.Since = TStationState::TClock::now();
        state.Subject = QString::number(SteadyMoment());
        publishers[std::size_t(station)]->Finish(state);
    }
    return status;
}

int Measure(int stations, int seconds, const char* self)
{
    // Everything from a laboratory before is gone: only these stations have tiles.
    {
        QSqlDatabase owner = TestLabServer::Connect("bench-owner");
        if (!owner.isOpen() || !TestLabServer::MakeEmpty(owner))
            throw std::runtime_error("cannot empty the laboratory's database");
    }
    QSqlDatabase::removeDatabase("bench-owner");
    TLabDatabase(TLabAddress::Parse(TestLabServer::Uri())).Open();

    TBoardWindow board(TestLabServer::Uri());
    board.PokazKody->setChecked(true);
    board.show();
    bool measuring = false;
    std::map<QString, QString> shown;
    std::vector<double> delays;
    std::map<QString, double> closings;
    QObject::connect(&board, &TBoardWindow::Updated, &board, [&] {
        const qint64 now = SteadyMoment();
        for (int station = 0; station < stations; ++station) {
            const TStationTile* tile = board.Tile(StationName(station));
            if (!tile)
                continue;
            QString& last = shown[StationName(station)];
            if (tile->Subject->text() == last)
                continue;
            last = tile->Subject->text();
            const double delay = double(now - last.section(' ', 1).toLongLong());
            if (tile->State->text().startsWith("konsola zamknięta"))
                closings.emplace(StationName(station), delay);
            else if (measuring)
                delays.push_back(delay);
        }
    });
    int toPlayer[2];
    if (pipe2(toPlayer, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe to the stations");
    const pid_t player = SpawnWith(self,
                                   {PlayStations, QString::number(stations),
                                    QString::number(seconds + (StartPatienceMs + WarmUpMs) / 1000)},
                                   toPlayer[0], -1);
    close(toPlayer[0]);
    if (player < 0) {
        close(toPlayer[1]);
        throw std::runtime_error("cannot start the stations");
    }
    const auto stop = [player, &toPlayer] {
        if (toPlayer[1] >= 0)
            close(toPlayer[1]);
        toPlayer[1] = -1;
        kill(player, SIGTERM);
        WaitFor(player, 10000);
    };
    if (!RunEventLoopUntil([&] { return board.TileCount() == stations; }, StartPatienceMs)) {
        stop();
        throw std::runtime_error("the stations did not all reach the board");
    }
    RunEventLoop(WarmUpMs);
    measuring = true;
    const TCpuLoad load = MeasureEventLoop(seconds);
    measuring = false;
    // The stations close: the end of their input tells them.
    close(toPlayer[1]);
    toPlayer[1] = -1;
    const bool allClosed =
        RunEventLoopUntil([&] { return closings.size() == std::size_t(stations); }, StartPatienceMs);
    stop();
    if (delays.empty())
        throw std::runtime_error("the board showed no change");
    if (!allClosed)
        throw std::runtime_error("the board did not show every station closed");
    std::vector<double> closingDelays;
    for (const auto& [station, delay] : closings)
        closingDelays.push_back(delay);

    const double median = Percentile(delays, 0.5);
    const double p99 = Percentile(delays, 0.99);
    std::printf("The board with %d stations, each changing its state every second, for %.1f s\n", stations,
                load.Seconds);
    std::printf(
        "  from a station's change to its tile: median %.1f ms, 99th percentile %.1f ms, max %.1f ms"
        " (%zu changes; goal: 99th under %.0f ms) -> %s\n",
        median, p99, Percentile(delays, 1.0), delays.size(), GoalMs, p99 < GoalMs ? "goal met" : "GOAL MISSED");
    std::printf("  the board's CPU: %.1f %% of one core (window's thread %.1f ms, the rest %.1f ms)\n", load.Percent(),
                load.UiThreadMs, load.ProcessMs - load.UiThreadMs);
    const double closingMedian = Percentile(closingDelays, 0.5);
    const double closingMax = Percentile(closingDelays, 1.0);
    std::printf("  from a station's closing to its tile: median %.1f ms, max %.1f ms (%zu stations)\n", closingMedian,
                closingMax, closingDelays.size());
    std::printf(
        "{\"benchmark\":\"bench_board\",\"stations\":%d,\"changes\":%zu,\"delay_median_ms\":%.1f,"
        "\"delay_p99_ms\":%.1f,\"closing_median_ms\":%.1f,\"closing_max_ms\":%.1f,\"cpu_percent\":%.2f,"
        "\"goal_met\":%s}\n",
        stations, delays.size(), median, p99, closingMedian, closingMax, load.Percent(),
        p99 < GoalMs ? "true" : "false");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && argv[1] == PlayStations) {
        QCoreApplication application(argc, argv);
        return Play(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    TApplication application(argc, argv);
    const auto options = ReadCountOptions(application.arguments(), {{"stations", 30}, {"seconds", 30}},
                                          "The board following --stations stations that each change their state "
                                          "every second, for --seconds seconds.");
    if (!options)
        return 2;
    if (!TestLabServer::IsThere()) {
        std::fprintf(stderr, "bench_board: run it through scripts/with-postgres, which starts the server\n");
        return 1;
    }
    try {
        return Measure(options->at(0), options->at(1), argv[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_board: %s\n", error.what());
        return 1;
    }
}
