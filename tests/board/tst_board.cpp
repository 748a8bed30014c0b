#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "AppTestMain.h"
#include "BoardWindow.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "StationIdentity.h"
#include "StationStore.h"
#include "StationTile.h"
#include "TestLabServer.h"
#include "TestMoment.h"
#include "TestPatience.h"
#include "TestSpawn.h"
#include "TestSqlFile.h"
#include "UnitForm.h"
#include "WindowLabDb.h"

using namespace std::chrono_literals;

// The board on a real PostgreSQL server (scripts/with-postgres), as the board's
// read-only role: consoles in processes of their own, each with a simulated apparatus
// (velmora-sim), publish what they do; the board shows each state, tells a killed
// console as silent, and goes on by itself, as the consoles do, after the server is
// stopped and started again. How soon a state reaches the board is bench_board's to
// measure: these tests wait for it as long as only a hang would take.
class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boardRoleReadsTheStatesOnly();
    void everyStateReachesTheBoard();
    void killedConsoleFallsSilent();
    void serverRestartIsFollowed();
    void pracowniaOpensTheBoard();

private:
    class TChild;
    TChild& StartSimulator(const QStringList& options);
    TChild& StartConsole(const QString& station, const TChild& simulator, const QStringList& options = {});
    // The moment, on the steady clock, when the station's tile first shows words that
    // start so and a result that contains result; -1 when it did not within the bound.
    qint64 ShownAt(const QString& station, const QString& words, const QString& result = QString());

    std::unique_ptr<QTemporaryDir> FDir;
    std::vector<std::unique_ptr<TChild>> FChildren;
    std::unique_ptr<TBoardWindow> FBoard;
};

namespace {

// The board's wait for a heartbeat, and the consoles' beat, in the tests that need them
// quick.
constexpr auto QuickSilence = 2000ms;
const QString QuickBeat = "300";
const TBoardTiming QuickTiming{200ms, 1000ms, 20000ms};

QString BoardUri()
{
    return QString("postgresql://velmora_board@%1:%2/%3")
        .arg(TestLabServer::Host())
        .arg(TestLabServer::Port())
        .arg(TestLabServer::Database());
}

// Empty when the statement worked, else the server's reason.
QString Run(const QString& connection, const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    return query.exec(sql) ? QString() : query.lastError().databaseText();
}

}  // namespace

// A process of the test's: a simulator, whose output goes to a file, or a console, read
// and driven through pipes. Killed at the end of the test.
class TestBoard::TChild {
public:
    ~TChild() { Kill(SIGKILL); }

    void Kill(int signal)
    {
        if (Pid > 0) {
            kill(Pid, signal);
            WaitFor(Pid, 10000);
        }
        Pid = -1;
        for (int* fd : {&In, &Out})
            if (*fd >= 0)
                close(*fd);
        In = Out = -1;
    }

    void Send(const QByteArray& command) { QVERIFY(write(In, command + "\n", size_t(command.size()) + 1) > 0); }

    // The moment the console printed for the next time it told this state; -1 when it
    // did not within the bound.
    qint64 Told(const QByteArray& state)
    {
        const qint64 end = SteadyMoment() + Patience;
        while (SteadyMoment() < end) {
            char chunk[512];
            const ssize_t count = read(Out, chunk, sizeof chunk);
            if (count > 0)
                Buffer.append(chunk, count);
            for (qsizetype start = 0, stop = Buffer.indexOf('\n'); stop >= 0;
                 start = stop + 1, stop = Buffer.indexOf('\n', start)) {
                const QList<QByteArray> words = Buffer.mid(start, stop - start).split(' ');
                if (words.value(0) == state) {
                    Buffer.remove(0, stop + 1);
                    return words.value(1).toLongLong();
                }
            }
            QTest::qWait(10);
        }
        return -1;
    }

    pid_t Pid = -1;
    int In = -1;
    int Out = -1;
    QByteArray Buffer;
    // A simulator's terminal.
    QString Port;
};

void TestBoard::initTestCase()
{
    QVERIFY2(TestLabServer::IsThere(), "run through scripts/with-postgres, which starts the server");
}

void TestBoard::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    {
        QSqlDatabase owner = TestLabServer::Connect("board-owner");
        QVERIFY2(owner.isOpen(), qPrintable(owner.lastError().text()));
        QVERIFY(TestLabServer::MakeEmpty(owner));
    }
    QSqlDatabase::removeDatabase("board-owner");
    // The tables as the first station makes them, then the board's grants as the
    // administrator gives them.
    TLabDatabase(TLabAddress::Parse(TestLabServer::Uri())).Open();
    const QStringList grants = SqlStatements(QFINDTESTDATA("../../docs/lab-board.sql"));
    QCOMPARE(grants.size(), 3);
    {
        TestLabServer::Connect("board-owner");
        for (const QString& grant : grants)
            QCOMPARE(Run("board-owner", grant), QString());
    }
    QSqlDatabase::removeDatabase("board-owner");
}

void TestBoard::cleanup()
{
    FBoard.reset();
    FChildren.clear();
    // A test that failed during an outage leaves the server running for the next.
    TestLabServer::Control("start");
}

TestBoard::TChild& TestBoard::StartSimulator(const QStringList& options)
{
    auto child = std::make_unique<TChild>();
    const QString log = FDir->filePath(QString("sim-%1.log").arg(FChildren.size()));
    const int output = open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    child->Pid = SpawnWith(VELMORA_SIM, options, -1, output);
    close(output);
    const qint64 end = SteadyMoment() + Patience;
    while (child->Port.isEmpty() && SteadyMoment() < end) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("VELMORA_PORTS="))
                    child->Port = QString::fromUtf8(line.mid(qsizetype(strlen("VELMORA_PORTS="))));
        QTest::qWait(10);
    }
    FChildren.push_back(std::move(child));
    return *FChildren.back();
}

TestBoard::TChild& TestBoard::StartConsole(const QString& station, const TChild& simulator, const QStringList& options)
{
    auto child = std::make_unique<TChild>();
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        qFatal("no pipes");
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    const QString home = FDir->filePath(station);
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/config"));
    qputenv("VELMORA_DATABASE", TestLabServer::Uri().toUtf8());
    qputenv("VELMORA_PORTS", simulator.Port.toUtf8());
    child->Pid = SpawnWith(BOARD_CONSOLE, QStringList{"--station", station} + options, input[0], output[1]);
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("VELMORA_DATABASE", "");
    qputenv("VELMORA_PORTS", "");
    close(input[0]);
    close(output[1]);
    child->In = input[1];
    child->Out = output[0];
    FChildren.push_back(std::move(child));
    return *FChildren.back();
}

qint64 TestBoard::ShownAt(const QString& station, const QString& words, const QString& result)
{
    const qint64 end = SteadyMoment() + Patience;
    while (SteadyMoment() < end) {
        if (const TStationTile* tile = FBoard->Tile(station))
            if (tile->State->text().startsWith(words) && tile->Result->text().contains(result))
                return SteadyMoment();
        QTest::qWait(5);
    }
    return -1;
}

// The grants of docs/lab-board.sql, as the role itself: the states and their
// notifications, and nothing of the runs.
void TestBoard::boardRoleReadsTheStatesOnly()
{
    {
        TLabDatabase owner(TLabAddress::Parse(TestLabServer::Uri()));
        owner.Open();
        TStationState state;
        state.Station = "stacja-1";
        state.Operator = "ola";
        state.Subject = "K-001";
        state.Since = TStationState::TClock::now();
        StoreStationState(owner, state);
    }
    {
        QSqlDatabase board = QSqlDatabase::addDatabase("QPSQL", "board-role");
        board.setHostName(TestLabServer::Host());
        board.setPort(TestLabServer::Port());
        board.setUserName("velmora_board");
        board.setDatabaseName(TestLabServer::Database());
        QVERIFY2(board.open(), qPrintable(board.lastError().text()));
        QSqlQuery states(board);
        QVERIFY(states.exec("SELECT station, subject, operator FROM station_states"));
        QVERIFY(states.next());
        QCOMPARE(states.value(0).toString(), QString("stacja-1"));
        QCOMPARE(states.value(1).toString(), QString("K-001"));
        QCOMPARE(Run("board-role", "LISTEN station_states"), QString());
        for (const QString sql :
             {"SELECT * FROM runs", "SELECT * FROM run_summary", "SELECT * FROM stimuli", "SELECT * FROM corrections",
              "SELECT * FROM subject_codes", "SELECT * FROM station_state", "UPDATE station_state SET state = 'ready'",
              "DELETE FROM station_state",
              "INSERT INTO station_state (station, state, since, operator, subject) VALUES ('x', 'ready', now(), '', "
              "'')",
              "CREATE TABLE notes (text text)"})
            QVERIFY2(Run("board-role", sql).contains("permission denied"), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase("board-role");
}

// Two consoles against their simulators, each state the console entered on the board:
// ready, settings sent, a run, its result (with the run's number and main figure), NOWY;
// a damaged reception and a lost line; a console closed. The delays are printed.
void TestBoard::everyStateReachesTheBoard()
{
    FBoard = std::make_unique<TBoardWindow>(BoardUri(), DefaultSilence, QuickTiming);
    TChild& simulatorA = StartSimulator({"--seed", "3", "--speed-up", "50", "--attentive"});
    TChild& simulatorB = StartSimulator({"--seed", "4", "--speed-up", "50", "--broken-marker"});
    QVERIFY(!simulatorA.Port.isEmpty() && !simulatorB.Port.isEmpty());
    TChild& a = StartConsole("stacja-A", simulatorA, {"--subject", "K-007"});
    TChild& b = StartConsole("stacja-B", simulatorB);

    struct TStep {
        TChild* Console;
        QString Station;
        QByteArray Command;
        QByteArray Told;
        QString Words;
        QString Result;
    };
    const std::vector<TStep> steps{
        {&a, "stacja-A", "", "ready", "gotowa", ""},
        {&b, "stacja-B", "", "ready", "gotowa", ""},
        {&a, "stacja-A", "settings", "settings", "parametry przesłane (PR 1)", ""},
        {&a, "stacja-A", "start", "running", "badanie trwa", ""},
        {&b, "stacja-B", "settings", "settings", "parametry przesłane (PR 1)", ""},
        {&b, "stacja-B", "start", "running", "badanie trwa", ""},
        // The simulated run of 49 stimuli at 30 a minute takes 98 s / 50; every answer in
        // time, every one correct.
        {&a, "stacja-A", "", "result", "wynik", "Ostatni wynik: nr 1, PR 1: Poprawne "},
        {&b, "stacja-B", "", "damaged", "uszkodzone wyniki", ""},
        {&a, "stacja-A", "new", "ready", "gotowa", "Ostatni wynik: nr 1"},
    };
    QStringList delays;
    const auto check = [&](TChild& console, const QString& station, const QByteArray& told, const QString& words,
                           const QString& result) {
        const qint64 shown = ShownAt(station, words, result);
        const qint64 entered = console.Told(told);
        const TStationTile* tile = FBoard->Tile(station);
        QVERIFY2(shown > 0, qPrintable(station + ": " + words + " " + result + "; shown: " +
                                       (tile ? tile->State->text() + " " + tile->Result->text() : "nothing")));
        QVERIFY(entered > 0);
        delays << QString("%1 %2 %3 ms").arg(station, QString::fromLatin1(told)).arg(shown - entered);
    };
    for (const TStep& step : steps) {
        if (!step.Command.isEmpty())
            step.Console->Send(step.Command);
        check(*step.Console, step.Station, step.Told, step.Words, step.Result);
        if (QTest::currentTestFailed())
            return;
    }
    // The apparatus of B switched off: its line hangs up.
    simulatorB.Kill(SIGTERM);
    check(b, "stacja-B", "line_lost", "utracono połączenie z aparatem", "");
    QCOMPARE(FBoard->Tile("stacja-A")->Operator->text(), QString("operator: operator-stacja-A"));

    // The codes are hidden until the switch shows them.
    QCOMPARE(FBoard->Tile("stacja-A")->Subject->text(), QString("Badany: (ukryty)"));
    FBoard->PokazKody->click();
    QCOMPARE(FBoard->Tile("stacja-A")->Subject->text(), QString("Badany: K-007"));
    QCOMPARE(FBoard->Tile("stacja-B")->Subject->text(), QString("Badany: —"));

    const qint64 closing = SteadyMoment();
    a.Send("quit");
    const qint64 closed = ShownAt("stacja-A", "konsola zamknięta", "Ostatni wynik: nr 1");
    QVERIFY(closed > 0);
    delays << QString("stacja-A closed %1 ms").arg(closed - closing);
    QCOMPARE(WaitFor(a.Pid, Patience), 0);
    a.Pid = -1;
    qInfo("from the console's state to the board: %s", qPrintable(delays.join("; ")));
    QCOMPARE(FBoard->TileCount(), 2);
}

// A console killed (SIGKILL) says nothing more: after the board's wait for a heartbeat
// its tile says "brak kontaktu", while the console beside it, beating, never does.
void TestBoard::killedConsoleFallsSilent()
{
    FBoard = std::make_unique<TBoardWindow>(BoardUri(), QuickSilence, QuickTiming);
    TChild& simulatorA = StartSimulator({"--seed", "5"});
    TChild& simulatorB = StartSimulator({"--seed", "6"});
    TChild& a = StartConsole("stacja-A", simulatorA, {"--heartbeat", QuickBeat});
    StartConsole("stacja-B", simulatorB, {"--heartbeat", QuickBeat});
    QVERIFY(ShownAt("stacja-A", "gotowa") > 0);
    QVERIFY(ShownAt("stacja-B", "gotowa") > 0);
    const auto silent = [this](const QString& station) { return FBoard->Tile(station)->View().Silent; };
    // Longer than the wait for a heartbeat: beating consoles are never silent.
    for (const qint64 end = SteadyMoment() + 2 * QuickSilence.count(); SteadyMoment() < end;) {
        QVERIFY(!silent("stacja-A") && !silent("stacja-B"));
        QTest::qWait(20);
    }
    const qint64 killed = SteadyMoment();
    a.Kill(SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(silent("stacja-A"), Patience);
    const qint64 told = SteadyMoment() - killed;
    QVERIFY2(FBoard->Tile("stacja-A")->State->text().startsWith("brak kontaktu od 00:0"),
             qPrintable(FBoard->Tile("stacja-A")->State->text()));
    // Not before the wait was over, less the beat it may have just missed.
    QVERIFY2(told >= QuickSilence.count() - QuickBeat.toInt() - 100, qPrintable(QString::number(told)));
    QVERIFY(!silent("stacja-B"));
    qInfo("a killed console was told as silent %lld ms after it was killed (wait %lld ms)", told,
          qint64(QuickSilence.count()));
}

// The server stopped and started again: the board tells it is away and follows again by
// itself; the console's newest state, entered meanwhile, reaches it.
void TestBoard::serverRestartIsFollowed()
{
    FBoard = std::make_unique<TBoardWindow>(BoardUri(), QuickSilence, QuickTiming);
    TChild& simulator = StartSimulator({"--seed", "7", "--no-answer"});
    TChild& console = StartConsole("stacja-A", simulator, {"--heartbeat", QuickBeat});
    QVERIFY(ShownAt("stacja-A", "gotowa") > 0);
    QVERIFY(TestLabServer::Control("stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!FBoard->Problem->isHidden(), Patience);
    QVERIFY2(FBoard->Problem->text().startsWith("Brak połączenia z bazą laboratorium: "),
             qPrintable(FBoard->Problem->text()));
    console.Send("settings");
    QVERIFY(console.Told("settings") > 0);
    console.Send("start");
    QVERIFY(console.Told("running") > 0);
    QTest::qWait(1000);
    QVERIFY(TestLabServer::Control("start"));
    QVERIFY(ShownAt("stacja-A", "badanie trwa") > 0);
    QVERIFY(FBoard->Problem->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!FBoard->Tile("stacja-A")->View().Silent, Patience);
}

// "Pracownia…" in the console's own window: there with the laboratory database, and its
// board shows this very station.
void TestBoard::pracowniaOpensTheBoard()
{
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir->filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir->filePath("config")));
    qputenv("VELMORA_DATABASE", TestLabServer::Uri().toUtf8());
    TStationIdentity{"stacja-okna", "ola"}.Save();
    {
        TForm1 form({});
        QVERIFY(form.LabDb().ActionPracownia->isEnabled());
        form.LabDb().ActionPracownia->trigger();
        QVERIFY(form.LabDb().Board());
        QCOMPARE(form.LabDb().Board()->windowTitle(), QString("Pracownia"));
        QTRY_VERIFY_WITH_TIMEOUT(form.LabDb().Board()->Tile("stacja-okna") &&
                                     form.LabDb().Board()->Tile("stacja-okna")->State->text() == "gotowa",
                                 Patience);
        QCOMPARE(form.LabDb().Board()->Tile("stacja-okna")->Operator->text(), QString("operator: ola"));
    }
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("VELMORA_DATABASE", "");
}

VELMORA_APP_TEST_MAIN(TestBoard)
#include "tst_board.moc"
