#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>

#include "AppTestMain.h"
#include "FormControl.h"
#include "ForwardStatus.h"
#include "HistoryDialog.h"
#include "Journal.h"
#include "JournalExamination.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDatabaseDialog.h"
#include "LabDbError.h"
#include "LabExamination.h"
#include "LabEncryption.h"
#include "LabForwarder.h"
#include "LabHistoryDialog.h"
#include "LabHistoryQuery.h"
#include "LabKnownFacts.h"
#include "LabSchema.h"
#include "LabThresholds.h"
#include "LabWorker.h"
#include "ResultsGrid.h"
#include "RunFigures.h"
#include "RunWindow.h"
#include "StringGrid.h"
#include "TestFrame.h"
#include "TestLabServer.h"
#include "TestPatience.h"
#include "TestPorts.h"
#include "TestRelay.h"
#include "TestSpawn.h"
#include "TestSqlFile.h"
#include "UnitForm.h"
#include "SubjectFactsFields.h"
#include "SubjectFactsText.h"
#include "SubjectField.h"
#include "WindowJournal.h"
#include "WindowLabDb.h"

using namespace std::chrono_literals;

// The laboratory database on a real PostgreSQL server (scripts/with-postgres): what
// arrives of the local journals, through outages, lost acknowledgements, two stations
// at once and a station name given twice.
class TestLabDb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void forwardedEqualToLocal_data();
    void forwardedEqualToLocal();
    void nothingLostWhileAway_data();
    void nothingLostWhileAway();
    void runSentTwiceIsStoredOnce();
    void stationNameGivenTwiceStopsForwarding();
    void twoStationsForwardAtOnce();
    void historyOfTheLaboratory_data();
    void historyOfTheLaboratory();
    void historyInPages_data();
    void historyInPages();
    void countingStopsAtTheLimit();
    void historyWindowPages();
    void windowOffersTheLaboratorysLastFacts();
    void newerFilterCancelsTheOlder();
    void newerSchemaIsRefused();
    void migratesALaboratoryOfVersion1();
    void correctionsReachTheLaboratory();
    void stationRoleWithTheHandbooksGrants();
    void conclusionsReachTheLaboratory();
    void analysisExamplesForAReader();
    void validityAndThresholdsReachTheLaboratory();
    void addressWithAPasswordIsNeverUsed();
    void connectionTestTellsWhy_data();
    void connectionTestTellsWhy();
    void encryptionOfTheConnection_data();
    void encryptionOfTheConnection();
    void runsWaitWhileTlsIsRefused_data();
    void runsWaitWhileTlsIsRefused();
    void statusSaysWhenUnencrypted_data();
    void statusSaysWhenUnencrypted();
    void windowForwardsWithoutInterrupting();
    void serverThatStopsAnswering_data();
    void serverThatStopsAnswering();
    void forwarderEndsWhileServerIsSilent_data();
    void forwarderEndsWhileServerIsSilent();
    void windowClosesWhileServerIsSilent();

private:
    // A station: its own data folder with its journal, and its forwarder.
    struct TStation {
        QString Journal;
        QString Name;
        // Takes the status; made anew with each forwarder, so that whatever status an
        // earlier one still had on its way goes with it.
        std::unique_ptr<QObject> Receiver;
        std::unique_ptr<TLabForwarder> Forwarder;
        TForwardStatus Status;
        bool Reported = false;
        // The laboratory's thresholds as the forwarder last handed them over, and from where.
        std::optional<TValidityThresholds> Thresholds;
        QString ThresholdsFrom;
    };

    TStation& AddStation(const QString& name);
    void Start(TStation& station);
    void Start(TStation& station, const QString& uri, const TForwardTiming& timing);
    static bool AllSent(const TStation& station);
    static TJournalRun Run(const std::vector<std::uint8_t>& frame, const QString& subject);
    static void Record(const QString& journal, int count, const QString& subject = "K");
    QList<QStringList> Lab(const QString& sql, const QVariantList& values = {}) const;
    QList<QStringList> Local(const QString& journal, const QString& sql) const;

    std::unique_ptr<QTemporaryDir> FDir;
    std::vector<std::unique_ptr<TStation>> FStations;
};

namespace {

const TForwardTiming Quick{50ms, 400ms, 200ms, 50};
// For a relay frozen while the forwarder is idle: it takes no step of its own (each one
// asks the server for the laboratory's norm sets), only those nudged and its retries.
const TForwardTiming Unpolled{50ms, 400ms, 1h, 50};
// The same, and a server that does not answer is given up after 1 s, cut off 2 s later.
const TForwardTiming Impatient{50ms, 400ms, 1h, 50, 1000ms};
// A console that closes, or a forwarder that ends, while the server keeps silent waits
// for it no longer than libpq's connection timeout, 2 s. One that waited for the server's
// answer would wait for the whole answer limit, so ending before it tells that it did
// not, however busy the machine; how soon it ended is printed.
constexpr qint64 Closing = TForwardTiming{}.Answer.count();

// libpq looks the password up by the port it connects to: the relays' ports get the
// server's password too, while the object lives.
class TRelayPassword {
public:
    explicit TRelayPassword(const QString& folder) : FSaved(qgetenv("PGPASSFILE"))
    {
        QFile saved(QString::fromLocal8Bit(FSaved));
        QFile relayed(folder + "/pgpass");
        if (!saved.open(QIODevice::ReadOnly) || !relayed.open(QIODevice::WriteOnly))
            return;
        const QList<QByteArray> fields = saved.readLine().trimmed().split(':');
        relayed.write(fields.value(0) + ":*:" + fields.mid(2).join(':') + "\n");
        relayed.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        relayed.close();
        qputenv("PGPASSFILE", relayed.fileName().toLocal8Bit());
    }
    ~TRelayPassword() { qputenv("PGPASSFILE", FSaved); }
    TRelayPassword(const TRelayPassword&) = delete;
    TRelayPassword& operator=(const TRelayPassword&) = delete;

private:
    const QByteArray FSaved;
};

// A console of its own while it lives: a new journal and preferences in the folder, and
// the laboratory's address (the server's own, or a relay's).
class TConsoleOfItsOwn {
public:
    explicit TConsoleOfItsOwn(const QTemporaryDir& folder, const QString& address = TestLabServer::Uri())
        : FData(qgetenv("XDG_DATA_HOME")), FConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
        qputenv("VELMORA_DATABASE", address.toUtf8());
    }
    ~TConsoleOfItsOwn()
    {
        qputenv("XDG_DATA_HOME", FData);
        qputenv("XDG_CONFIG_HOME", FConfig);
        qunsetenv("VELMORA_DATABASE");
    }
    TConsoleOfItsOwn(const TConsoleOfItsOwn&) = delete;
    TConsoleOfItsOwn& operator=(const TConsoleOfItsOwn&) = delete;

private:
    const QByteArray FData;
    const QByteArray FConfig;
};

// The schema's version this console writes.
int Latest()
{
    return LabMigrations().back().Version;
}

// The laboratory's tables, made as the first station would.
void MakeTables()
{
    TLabDatabase(TLabAddress::Parse(TestLabServer::Uri())).Open();
}

QString Through(const TestRelay& relay)
{
    return QString("postgresql://%1@127.0.0.1:%2/%3").arg(TestLabServer::User()).arg(relay.Port()).arg(
        TestLabServer::Database());
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Every value as text that is the same for both databases: doubles to the last bit,
// bytes in hexadecimal.
QString Canonical(const QVariant& value)
{
    if (value.isNull())
        return "NULL";
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex());
    // The local journal keeps the moment as UTC text.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toUTC().toString("yyyy-MM-ddTHH:mm:ss'Z'");
    return value.toString();
}

QList<QStringList> Rows(QSqlQuery& query)
{
    QList<QStringList> rows;
    if (query.lastError().isValid())
        rows << QStringList{"<error>", query.lastError().text()};
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << Canonical(query.value(i));
        rows << row;
    }
    return rows;
}

const QString RunColumns = "recorded_at, subject, port, programme, tempo, hand, layout, stimuli, status,"
                           " total_time, errors, correct, longest, shortest, mean, answered, missed, median,"
                           " std_dev, frame, operator, software, sent, original_subject, note, age, sex, subject_group";

}  // namespace

void TestLabDb::initTestCase()
{
    QVERIFY2(TestLabServer::IsThere(), "run through scripts/with-postgres, which starts the server");
    QVERIFY(QSqlDatabase::isDriverAvailable("QPSQL"));
}

void TestLabDb::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // Every test starts from an empty database, as a new laboratory does.
    QCOMPARE(Lab("DROP OWNED BY CURRENT_USER"), QList<QStringList>{});
}

void TestLabDb::cleanup()
{
    FStations.clear();
    // A test that failed during an outage leaves the server running for the next.
    TestLabServer::Control("start");
}

TestLabDb::TStation& TestLabDb::AddStation(const QString& name)
{
    auto station = std::make_unique<TStation>();
    station->Name = name;
    station->Journal = FDir->filePath(name + "/wyniki.sqlite");
    FStations.push_back(std::move(station));
    return *FStations.back();
}

void TestLabDb::Start(TStation& station)
{
    Start(station, TestLabServer::Uri(), Quick);
}

void TestLabDb::Start(TStation& station, const QString& uri, const TForwardTiming& timing)
{
    TLabSettings settings;
    settings.SavedUri = uri;
    settings.Station = station.Name;
    station.Forwarder.reset();
    station.Receiver = std::make_unique<QObject>();
    station.Reported = false;
    station.Forwarder = std::make_unique<TLabForwarder>(
        station.Journal, settings, station.Receiver.get(),
        [&station](const TForwardStatus& status) {
            station.Status = status;
            station.Reported = true;
        },
        timing,
        [&station](const QString& target, const TValidityThresholds& thresholds) {
            station.ThresholdsFrom = target;
            station.Thresholds = thresholds;
        });
}

bool TestLabDb::AllSent(const TStation& station)
{
    return station.Reported && station.Status.Connected && station.Status.Problem.isEmpty() &&
           station.Status.Waiting == 0;
}

TJournalRun TestLabDb::Run(const std::vector<std::uint8_t>& frame, const QString& subject)
{
    TJournalRun run = TJournalRun::Received(Bytes(frame), DecodeFrame(frame).value());
    run.Subject = subject;
    run.Port = "COM1";
    return run;
}

void TestLabDb::Record(const QString& journal, int count, const QString& subject)
{
    TJournal local(journal);
    for (int i = 0; i < count; ++i) {
        TJournalRun run = Run(TestFrame(3, {{0, std::uint8_t(i % 100)}, {0, 50}, {0xFF, 0xFF}}), subject);
        local.Record(run);
    }
}

QList<QStringList> TestLabDb::Lab(const QString& sql, const QVariantList& values) const
{
    QList<QStringList> rows;
    {
        QSqlDatabase database = TestLabServer::Connect("lab-reader");
        if (!database.isOpen())
            return {{"<no connection>", database.lastError().text()}};
        QSqlQuery query(database);
        // numeric as the server writes it, not a double near it.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // PostgreSQL prepares no DDL.
        if (values.isEmpty()) {
            query.exec(sql);
        } else {
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            query.exec();
        }
        rows = Rows(query);
    }
    QSqlDatabase::removeDatabase("lab-reader");
    return rows;
}

QList<QStringList> TestLabDb::Local(const QString& journal, const QString& sql) const
{
    QList<QStringList> rows;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "local-reader");
        database.setDatabaseName(journal);
        database.open();
        QSqlQuery query(database);
        query.exec(sql);
        rows = Rows(query);
    }
    QSqlDatabase::removeDatabase("local-reader");
    return rows;
}

void TestLabDb::forwardedEqualToLocal_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("settingsSent");
    QTest::addColumn<QString>("subject");

    // 41, 60 and 53 hundredths: a standard deviation with no short decimal form.
    QTest::newRow("ordinary") << Bytes(TestFrame(3, {{0, 41}, {0, 60}, {0, 53}})) << false << true
                              << "Łucja Żółć-07";
    auto odd = TestFrame(4, {{0xFF, 5}, {1, 150}, {2, 50}, {5, 0xFF}});
    odd[318] = odd[319] = 0xFF;
    QTest::newRow("missed, odd bytes, settings never sent") << Bytes(odd) << false << false << "";
    QTest::newRow("count above 98") << Bytes(TestFrame(120, std::vector<TestFrameRecord>(98, {0, 50}))) << false
                                    << true << "O'Brien \"7\"; \\x00";
    QTest::newRow("damaged reception") << QByteArray("\x00\xFF'\\\"", 5) + QByteArray(395, '\x55') << true << true
                                       << "K1";
}

void TestLabDb::forwardedEqualToLocal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, damaged);
    QFETCH(bool, settingsSent);
    QFETCH(QString, subject);

    TStation& station = AddStation("stacja-1");
    {
        TJournal journal(station.Journal);
        Record(station.Journal, 2);
        const std::span frame(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        TJournalRun run = damaged ? TJournalRun::DamagedReception(bytes) : TJournalRun::Received(bytes, *DecodeFrame(frame));
        run.Subject = subject;
        run.Port = "COM3";
        if (!subject.isEmpty())
            run.Facts = {63, TSex::Female, "kandydaci na kierowców"};
        if (settingsSent)
            run.Settings = TTestSettings{2, 90, THand::Left, TLayout::Random, 98};
        journal.Record(run);
    }
    Start(station);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);

    const QList<QStringList> local = Local(station.Journal, "SELECT run, " + RunColumns + " FROM runs ORDER BY run");
    QCOMPARE(local.size(), 3);
    QCOMPARE(Lab("SELECT local_run, " + RunColumns + " FROM runs WHERE station = 'stacja-1' ORDER BY local_run"),
             local);
    QCOMPARE(Lab("SELECT local_run, number, time FROM stimuli WHERE station = 'stacja-1' ORDER BY local_run, number"),
             Local(station.Journal, "SELECT run, number, time FROM stimuli ORDER BY run, number"));
    QCOMPARE(Local(station.Journal, "SELECT target, run FROM forwarded ORDER BY run"),
             (QList<QStringList>{{TLabAddress::Parse(TestLabServer::Uri()).Target(), "1"},
                                 {TLabAddress::Parse(TestLabServer::Uri()).Target(), "2"},
                                 {TLabAddress::Parse(TestLabServer::Uri()).Target(), "3"}}));

    // What the laboratory's history brings back decodes as the local record does.
    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    const std::vector<TJournalRun> lab = database.Load(std::vector<TLabRunKey>{{"stacja-1", 3}});
    const std::vector<TJournalRun> mine = TJournal(station.Journal).Load(std::vector<qint64>{3});
    QCOMPARE(lab.size(), std::size_t(1));
    QCOMPARE(lab[0].Frame, bytes);
    QCOMPARE(lab[0].Results, mine[0].Results);
    QCOMPARE(lab[0].Settings, mine[0].Settings);
    QCOMPARE(lab[0].RecordedAt, mine[0].RecordedAt);
    QCOMPARE(lab[0].Subject, subject);
    QCOMPARE(lab[0].Facts, mine[0].Facts);
    QCOMPARE(lab[0].Station, QString("stacja-1"));
}

void TestLabDb::nothingLostWhileAway_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("server stopped while runs are recorded") << "server";
    QTest::newRow("runs recorded while the console was closed") << "console";
    QTest::newRow("runs recorded by the release before") << "older journal";
}

void TestLabDb::nothingLostWhileAway()
{
    QFETCH(QString, away);
    TStation& station = AddStation("stacja-1");
    // The release before kept times as texts and never forwarded: its journal, made
    // against the simulator, has four runs and a damaged reception.
    const bool older = away == "older journal";
    const int before = older ? 5 : 3;
    if (older) {
        QVERIFY(QDir().mkpath(QFileInfo(station.Journal).absolutePath()));
        QVERIFY(QFile::copy(QFINDTESTDATA("../journal/fixtures/journal-version-2.sqlite"), station.Journal));
        QVERIFY(QFile::setPermissions(station.Journal, QFile::ReadOwner | QFile::WriteOwner));
    } else {
        Record(station.Journal, 3, "K");
    }
    if (!older) {
        Start(station);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    }

    if (away == "server") {
        QVERIFY(TestLabServer::Control("stop"));
        Record(station.Journal, 5);
        station.Forwarder->Nudge();
        // A step under way as the server stops (each looks for the laboratory's norm
        // sets) is told it is shutting down; the next attempt finds nobody there.
        QTRY_VERIFY2_WITH_TIMEOUT(station.Status.Text().startsWith("Baza laboratorium: czeka 5 — serwer 127.0.0.1 "
                                                                   "odrzucił połączenie"),
                                  qPrintable(station.Status.Text()), Patience);
        QVERIFY(TestLabServer::Control("start"));
    } else {
        station.Forwarder.reset();
        Record(station.Journal, 5);
        // The window's journal brings the file up to date before the forwarder starts.
        TJournal(station.Journal).Open();
        Start(station);
    }
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    QCOMPARE(station.Status.Text(), QString("Baza laboratorium: wysłane"));

    QList<QStringList> inOrder;
    for (int run = 1; run <= before + 5; ++run)
        inOrder << QStringList{QString::number(run)};
    QCOMPARE(Lab("SELECT local_run FROM runs ORDER BY arrival"), inOrder);
    QCOMPARE(Lab("SELECT count(*) FROM stimuli"), QList<QStringList>{{QString::number(older ? 196 + 15 : 24)}});
}

void TestLabDb::runSentTwiceIsStoredOnce()
{
    TStation& station = AddStation("stacja-1");
    Record(station.Journal, 4);
    Start(station);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    const QList<QStringList> stored = Lab("SELECT local_run, " + RunColumns + " FROM runs ORDER BY local_run");
    station.Forwarder.reset();

    // The database took the runs, but the journal never heard: they are sent again.
    QCOMPARE(Local(station.Journal, "DELETE FROM forwarded WHERE run >= 2"), QList<QStringList>{});
    Start(station);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    QCOMPARE(Lab("SELECT local_run, " + RunColumns + " FROM runs ORDER BY local_run"), stored);
    QCOMPARE(Lab("SELECT count(*) FROM stimuli"), QList<QStringList>{{"12"}});
    QCOMPARE(Local(station.Journal, "SELECT count(*) FROM forwarded"), QList<QStringList>{{"4"}});
}

void TestLabDb::stationNameGivenTwiceStopsForwarding()
{
    TStation& first = AddStation("pracownia");
    Record(first.Journal, 2, "pierwsza");
    Start(first);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(first), Patience);

    // Another computer under the same name: its run 1 is not the run 1 kept.
    TStation& second = AddStation("druga");
    Record(second.Journal, 3, "druga");
    second.Name = "pracownia";
    Start(second);
    QTRY_VERIFY_WITH_TIMEOUT(second.Status.Problem.contains("inne badanie stacji „pracownia” o numerze 1"),
                             Patience);
    QCOMPARE(second.Status.Waiting, qint64(3));
    QCOMPARE(Lab("SELECT DISTINCT subject FROM runs"), QList<QStringList>{{"pierwsza"}});
    QCOMPARE(Local(second.Journal, "SELECT count(*) FROM forwarded"), QList<QStringList>{{"0"}});

    TLabSettings renamed;
    renamed.SavedUri = TestLabServer::Uri();
    renamed.Station = "pracownia-2";
    second.Forwarder->Reconfigure(renamed);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(second), Patience);
    QCOMPARE(Lab("SELECT station, count(*) FROM runs GROUP BY station ORDER BY station"),
             (QList<QStringList>{{"pracownia", "2"}, {"pracownia-2", "3"}}));
}

void TestLabDb::twoStationsForwardAtOnce()
{
    constexpr int Runs = 150;
    std::vector<pid_t> writers;
    for (const QString name : {"stacja-A", "stacja-B"}) {
        TStation& station = AddStation(name);
        // Both start on an empty database: the schema is made once.
        Record(station.Journal, 1, name);
        Start(station);
        // Each station's console records while its forwarder sends.
        writers.push_back(Spawn(JOURNAL_WRITER, {station.Journal, name, QString::number(Runs - 1)}));
    }
    for (const pid_t writer : writers)
        QCOMPARE(WaitFor(writer, Patience), 0);
    for (const auto& station : FStations)
        station->Forwarder->Nudge();

    QTRY_COMPARE_WITH_TIMEOUT(Lab("SELECT station, count(DISTINCT local_run), min(local_run), max(local_run), count(*)"
                  " FROM runs GROUP BY station ORDER BY station"),
             (QList<QStringList>{{"stacja-A", "150", "1", "150", "150"}, {"stacja-B", "150", "1", "150", "150"}}),
             Patience);
    QCOMPARE(Lab("SELECT count(*) FROM runs WHERE station <> subject"), QList<QStringList>{{"0"}});
    QCOMPARE(Lab("SELECT version FROM schema_version"), QList<QStringList>{{QString::number(Latest())}});
}

void TestLabDb::historyOfTheLaboratory_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<TFactsFilter>("facts");
    QTest::addColumn<QStringList>("expected");  // station/run, newest first

    const TFactsFilter any;
    QTest::newRow("everything") << "" << "" << any << QStringList{"B/2", "A/3", "B/1", "A/2", "A/1"};
    QTest::newRow("one station") << "A" << "" << any << QStringList{"A/3", "A/2", "A/1"};
    QTest::newRow("subject, any case, any station") << "" << "kowal" << any << QStringList{"B/2", "A/2", "A/1"};
    QTest::newRow("both") << "B" << "KOWAL" << any << QStringList{"B/2"};
    QTest::newRow("a percent sign is no wildcard") << "" << "%" << any << QStringList{"A/3"};
    QTest::newRow("an underscore is no wildcard") << "" << "nowa_" << any << QStringList{};
    QTest::newRow("two letters, found without the index") << "" << "AK" << any << QStringList{"A/3", "B/1"};
    QTest::newRow("no such station") << "C" << "" << any << QStringList{};
    QTest::newRow("women") << "" << "" << TFactsFilter{.Sex = TSex::Female} << QStringList{"B/1", "A/2"};
    QTest::newRow("an age range, inclusive") << "" << "" << TFactsFilter{.AgeFrom = 34, .AgeTo = 40}
                                             << QStringList{"B/2", "A/1"};
    QTest::newRow("a group, folded as GroupKey folds it")
        << "" << "" << TFactsFilter{.Group = " KIERÓWCY  zawodowi"} << QStringList{"B/2", "A/2", "A/1"};
    QTest::newRow("a subject and a sex") << "" << "kowal" << TFactsFilter{.Sex = TSex::Male}
                                         << QStringList{"B/2", "A/1"};
    QTest::newRow("a station and an age") << "B" << "" << TFactsFilter{.AgeFrom = 50} << QStringList{"B/1"};
    QTest::newRow("a group nobody has") << "" << "" << TFactsFilter{.Group = "kierowcy"} << QStringList{};
}

void TestLabDb::historyOfTheLaboratory()
{
    QFETCH(QString, station);
    QFETCH(QString, subject);
    QFETCH(TFactsFilter, facts);
    QFETCH(QStringList, expected);

    // Recorded at 09:00, 09:10 ... in two time zones' offsets: the order is by the moment.
    const QList<std::tuple<QString, QString, int, int, TSubjectFacts>> runs{
        {"A", "Kowalski", 0, 3600, {34, TSex::Male, "Kierowcy zawodowi"}},
        {"A", "kowalska", 20, 3600, {29, TSex::Female, "kierowcy zawodowi"}},
        {"A", "Nowak 100%", 40, 3600, {}},
        {"B", "Nowak", 30 + 60, 7200, {61, TSex::Female, "Instruktorzy"}},
        {"B", "KOWALEWSKI", 50 + 60, 7200, {40, TSex::Male, "Kierowcy Zawodowi"}}};
    for (const auto& [name, code, minutes, offset, given] : runs) {
        TStation* found = nullptr;
        for (const auto& existing : FStations)
            if (existing->Name == name)
                found = existing.get();
        TStation& at = found ? *found : AddStation(name);
        TJournalRun run = Run(TestFrame(), code);
        run.RecordedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 0).addSecs(minutes * 60), Qt::OffsetFromUTC, offset);
        run.Facts = given;
        TJournal(at.Journal).Record(run);
    }
    for (const auto& at : FStations) {
        Start(*at);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(*at), Patience);
    }

    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    QCOMPARE(database.Stations(), (QStringList{"A", "B"}));
    // Searched in order and through the codes alike.
    for (const qint64 upTo : {qint64(0), ThroughCodesUpTo}) {
        database.SetThroughCodesUpTo(upTo);
        const TLabHistory history =
            database.History({station, subject, facts}, {TLabHistoryPage::TFrom::Newest, {}, 1000});
        QStringList listed;
        for (const TLabHistory::TRow& row : history.Rows)
            listed << QString("%1/%2").arg(row.Station).arg(row.Run.Run);
        QCOMPARE(listed, expected);
        QCOMPARE(history.Matching, qint64(expected.size()));
        QVERIFY(!history.Further);

        const TLabHistory newest = database.History({station, subject, facts}, {TLabHistoryPage::TFrom::Newest, {}, 1});
        QCOMPARE(newest.Rows.size(), std::min<std::size_t>(1, expected.size()));
        QCOMPARE(newest.Matching, qint64(expected.size()));
        QCOMPARE(newest.Further, expected.size() > 1);
    }
}

void TestLabDb::historyInPages_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("size");

    QTest::addColumn<qint64>("throughCodesUpTo");

    QTest::newRow("everything, pages that end where the runs do") << "" << "" << 25 << ThroughCodesUpTo;
    QTest::newRow("everything, a last page not full") << "" << "" << 7 << ThroughCodesUpTo;
    QTest::newRow("one station") << "S-2" << "" << 9 << ThroughCodesUpTo;
    // Few runs have the code: through the codes; beyond the limit, in the history's order.
    for (const auto& [way, upTo] : {std::pair{"through the codes", ThroughCodesUpTo}, std::pair{"in order", qint64(0)}}) {
        const auto row = [way](const char* name) { return QString("%1, %2").arg(name, way).toUtf8(); };
        // Qt Test copies the name.
        QTest::newRow(row("a part of the code").constData()) << "" << " K-00 " << 11 << upTo;
        QTest::newRow(row("one character of the code").constData()) << "" << "3" << 13 << upTo;
        QTest::newRow(row("both").constData()) << "S-1" << "k-01" << 4 << upTo;
    }
    QTest::newRow("nothing matches") << "S-1" << "X" << 5 << ThroughCodesUpTo;
}

// Runs recorded at the same moment on several stations, and on one station (a journal
// moved between computers keeps its moments), the moments with microseconds: going
// older page by page meets every run that matches exactly once, in the history's order,
// and going newer from the last page comes back the same way.
void TestLabDb::historyInPages()
{
    QFETCH(QString, station);
    QFETCH(QString, subject);
    QFETCH(int, size);

    MakeTables();
    QCOMPARE(Lab("INSERT INTO runs (station, local_run, recorded_at, subject, port, status, frame)"
                 " SELECT 'S-' || i % 3, i, timestamptz '2025-03-04 09:00:00.000001+01'"
                 " + (i / 7) * interval '61.234567 s', 'K-' || lpad((i % 13)::text, 3, '0'), 'COM1', 'ok', '\\x00'"
                 " FROM generate_series(1, 300) AS i"),
             QList<QStringList>{});
    QStringList expected;
    for (const QStringList& row :
         Lab("SELECT station || '/' || local_run FROM runs WHERE (? = '' OR station = ?)"
             " AND strpos(lower(subject), lower(btrim(?))) > 0 ORDER BY recorded_at DESC, station, local_run DESC",
             {station, station, subject}))
        expected << row.value(0);

    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    QFETCH(qint64, throughCodesUpTo);
    database.SetThroughCodesUpTo(throughCodesUpTo);
    const auto listed = [](const TLabHistory& page) {
        QStringList runs;
        for (const TLabHistory::TRow& row : page.Rows)
            runs << QString("%1/%2").arg(row.Station).arg(row.Run.Run);
        return runs;
    };
    std::vector<TLabHistory> pages{database.History({station, subject}, {TLabHistoryPage::TFrom::Newest, {}, size})};
    while (pages.back().Further) {
        QVERIFY2(pages.size() <= 300, "the pages do not end");
        pages.push_back(database.History(
            {station, subject}, {TLabHistoryPage::TFrom::Older, pages.back().Rows.back().PageKey(), size}));
    }
    QStringList older;
    for (const TLabHistory& page : pages) {
        QCOMPARE(page.Matching, qint64(expected.size()));
        QVERIFY(!page.MatchingCapped);
        QVERIFY(page.Rows.size() == std::size_t(size) || &page == &pages.back());
        older << listed(page);
    }
    QCOMPARE(older, expected);
    if (expected.isEmpty())
        return;

    for (std::size_t k = pages.size() - 1; k > 0; --k) {
        const TLabHistory newer = database.History(
            {station, subject}, {TLabHistoryPage::TFrom::Newer, pages[k].Rows.front().PageKey(), size});
        QCOMPARE(listed(newer), listed(pages[k - 1]));
        QCOMPARE(newer.Further, k > 1);
    }
}

void TestLabDb::countingStopsAtTheLimit()
{
    MakeTables();
    QCOMPARE(Lab("INSERT INTO runs (station, local_run, recorded_at, subject, port, status, frame)"
                 " SELECT CASE WHEN i = 0 THEN 'B' ELSE 'A' END, i, now(), 'K', 'COM1', 'ok', '\\x00'"
                 " FROM generate_series(0, ?) AS i",
                 {TLabDatabase::CountLimit}),
             QList<QStringList>{});
    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    const TLabHistoryPage newest{TLabHistoryPage::TFrom::Newest, {}, 10};
    const TLabHistory all = database.History({}, newest);
    QCOMPARE(all.Matching, TLabDatabase::CountLimit);
    QVERIFY(all.MatchingCapped);
    const TLabHistory atTheLimit = database.History({"A", ""}, newest);
    QCOMPARE(atTheLimit.Matching, TLabDatabase::CountLimit);
    QVERIFY(!atTheLimit.MatchingCapped);
    QCOMPARE(database.History({"B", "k"}, newest).Matching, qint64(1));
}

// The window lists a page, tells where it is among all that match, and goes both ways.
void TestLabDb::historyWindowPages()
{
    MakeTables();
    const int runs = TLabHistoryDialog::PageSize + 20;
    QCOMPARE(Lab("INSERT INTO runs (station, local_run, recorded_at, subject, port, status, frame)"
                 " SELECT 'A', i, timestamptz '2025-03-04 09:00+01' + i * interval '1 min', 'K', 'COM1', 'ok',"
                 " '\\x00' FROM generate_series(1, ?) AS i",
                 {runs}),
             QList<QStringList>{});
    const TConsoleOfItsOwn console(*FDir);
    TestPorts ports;
    ports.Set({"COM1"});
    TForm1 form({});
    form.LabDb().ActionHistoriaPracowni->trigger();
    TLabHistoryDialog* lab = form.LabDb().LabHistory();
    QVERIFY(lab);
    const auto newestShown = [lab] { return lab->Table->model()->index(0, 1).data().toInt(); };

    QTRY_COMPARE_WITH_TIMEOUT(lab->Shown->text(), QString("1–500 z 520"), Patience);
    QCOMPARE(newestShown(), runs);
    QVERIFY(!lab->ButtonNowsze->isEnabled());
    QVERIFY(lab->ButtonStarsze->isEnabled());

    lab->ButtonStarsze->click();
    QTRY_COMPARE_WITH_TIMEOUT(lab->Shown->text(), QString("501–520 z 520"), Patience);
    QCOMPARE(lab->Table->model()->rowCount(), 20);
    QCOMPARE(newestShown(), 20);
    QVERIFY(lab->ButtonNowsze->isEnabled());
    QVERIFY(!lab->ButtonStarsze->isEnabled());

    lab->ButtonNowsze->click();
    QTRY_COMPARE_WITH_TIMEOUT(lab->Shown->text(), QString("1–500 z 520"), Patience);
    QCOMPARE(newestShown(), runs);
    QVERIFY(!lab->ButtonNowsze->isEnabled());

    lab->SubjectFilter->setText("x");
    QTRY_COMPARE_WITH_TIMEOUT(lab->Shown->text(), QString("brak badań"), Patience);
    QVERIFY(!lab->ButtonStarsze->isEnabled());
}

// A code typed at one station that another examined: the laboratory's facts, newer than
// the journal's, are offered once its worker has them, the age as of today.
void TestLabDb::windowOffersTheLaboratorysLastFacts()
{
    MakeTables();
    QCOMPARE(Lab("INSERT INTO runs (station, local_run, recorded_at, subject, port, status, frame, age, sex,"
                 " subject_group) VALUES ('inna', 1, '2025-03-12 10:00+01', 'Ż-9', 'COM1', 'ok', '\\x00', 34, 'M',"
                 " 'kierowcy zawodowi'), ('inna', 2, '2025-04-01 10:00+01', 'ż-9', 'COM1', 'ok', '\\x00', NULL,"
                 " NULL, NULL)"),
             QList<QStringList>{});
    const TConsoleOfItsOwn console(*FDir);
    {
        TJournal journal(TJournal::DefaultPath());
        TJournalRun older = Run(TestFrame(), "Ż-9");
        older.RecordedAt = QDateTime(QDate(2024, 1, 2), QTime(9, 0), Qt::UTC);
        older.Facts = {33, TSex::Male, ""};
        journal.Record(older);
    }
    TestPorts ports;
    ports.Set({"COM1"});
    TForm1 form({});
    TSubjectFactsFields* fields = form.Journal().SubjectFacts;
    form.Journal().Subject->Edit->setText("ż-9");
    emit form.Journal().Subject->Edit->editingFinished();
    // The journal's at once, the laboratory's when it comes.
    QCOMPARE(fields->Recall->text().left(19), QString("Ostatnio 02.01.2024"));
    const int years = AgeOn(34, QDate(2025, 3, 12), QDate::currentDate()) - 34;
    QTRY_COMPARE_WITH_TIMEOUT(fields->Recall->text().left(33), QString("Ostatnio 12.03.2025: 34 lata, M, "), Patience);
    fields->ButtonPrzyjmij->click();
    QCOMPARE(fields->Facts(), (TSubjectFacts{34 + years, TSex::Male, "kierowcy zawodowi"}));
}

// A filter typed while the history still waits for the answer to the one before: the
// server stops the older statement at once (it would go on working for nobody), and the
// window shows the newer filter's runs.
void TestLabDb::newerFilterCancelsTheOlder()
{
    MakeTables();
    QCOMPARE(Lab("INSERT INTO runs (station, local_run, recorded_at, subject, port, status, frame)"
                 " SELECT 'A', i, timestamptz '2025-03-04 09:00+01' + i * interval '1 min',"
                 " CASE WHEN i % 4 = 0 THEN 'N-2' ELSE 'K-1' END, 'COM1', 'ok', '\\x00'"
                 " FROM generate_series(1, 40) AS i"),
             QList<QStringList>{});
    // The test's own transaction holds the runs: every history statement waits for it.
    QSqlDatabase locker = TestLabServer::Connect("lab-locker");
    QSqlQuery lock(locker);
    QVERIFY(lock.exec("BEGIN") && lock.exec("LOCK TABLE runs IN ACCESS EXCLUSIVE MODE"));
    const auto waiting = [this] {
        QStringList pids;
        for (const QStringList& row : Lab("SELECT pid FROM pg_stat_activity WHERE application_name = 'Velmora'"
                                          " AND wait_event_type = 'Lock'"))
            pids << row.value(0);
        return pids;
    };
    const auto connected = [this](const QString& pid) {
        return Lab("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid.toInt()}) ==
               QList<QStringList>{{"1"}};
    };

    const TConsoleOfItsOwn console(*FDir);
    TestPorts ports;
    ports.Set({"COM1"});
    TForm1 form({});
    form.LabDb().ActionHistoriaPracowni->trigger();
    TLabHistoryDialog* lab = form.LabDb().LabHistory();
    QTRY_COMPARE_WITH_TIMEOUT(waiting().size(), 1, Patience);
    const QString older = waiting().value(0);

    lab->SubjectFilter->setText("n-2");
    QTRY_VERIFY_WITH_TIMEOUT(!waiting().isEmpty() && !waiting().contains(older), Patience);
    QVERIFY(!connected(older));
    QCOMPARE(lab->Shown->text(), QString("wczytywanie…"));

    QVERIFY(lock.exec("COMMIT"));
    QTRY_COMPARE_WITH_TIMEOUT(lab->Shown->text(), QString("1–10 z 10"), Patience);
    for (int row = 0; row < lab->Table->model()->rowCount(); ++row)
        QCOMPARE(lab->Table->model()->index(row, 3).data().toString(), QString("N-2"));
}

void TestLabDb::newerSchemaIsRefused()
{
    {
        TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
        database.Open();
        QCOMPARE(database.SchemaVersion(), Latest());
    }
    QCOMPARE(Lab("UPDATE schema_version SET version = 70"), QList<QStringList>{});
    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    try {
        database.Open();
        QFAIL("a database of a later console was written to");
    } catch (const TLabDbError& error) {
        QVERIFY2(error.Reason().contains("w wersji 70, nowszej"), qPrintable(error.Reason()));
    }
    QVERIFY(!database.IsOpen());
}

// The tables as the release before made them and its forwarder filled them: times as the
// window's texts, the moment as text with its offset.
void TestLabDb::migratesALaboratoryOfVersion1()
{
    for (const QString& statement : LabMigrations().front().Statements)
        QCOMPARE(Lab(statement), QList<QStringList>{});
    QCOMPARE(Lab("CREATE TABLE schema_version (version integer NOT NULL)"), QList<QStringList>{});
    QCOMPARE(Lab("INSERT INTO schema_version VALUES (1)"), QList<QStringList>{});
    const QByteArray frame = Bytes(TestFrame(3, {{0, 41}, {1, 150}, {0xFF, 0xFF}}));
    const QString insert = "INSERT INTO runs (station, local_run, recorded_at, subject, port, programme, tempo, hand,"
                           " layout, stimuli, status, longest, shortest, mean, median, std_dev, frame)"
                           " VALUES (?, ?, ?, ?, 'COM1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    QCOMPARE(Lab(insert, {"A", 1, "2025-03-04T09:26:53+01:00", "K-001", 1, 50, "right", "fixed", 49, "ok", "01,02",
                          "--,--", "00,45", 95.5, 75.66372975210778, frame}),
             QList<QStringList>{});
    QCOMPARE(Lab(insert, {"A", 2, "2025-03-04T09:30:00+01:00", "K-001", 2, 90, "left", "random", 98, "ok", "01,150",
                          "00,41", "00,45", 41.0, QVariant(), frame}),
             QList<QStringList>{});
    QCOMPARE(Lab(insert, {"B", 1, "2025-03-04T10:00:00+02:00", "C-003", 3, 30, "right", "fixed", 73, "damaged",
                          QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QByteArray(400, '\x55')}),
             QList<QStringList>{});

    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    QCOMPARE(database.SchemaVersion(), Latest());
    QCOMPARE(Lab("SELECT station, local_run, recorded_at, tempo, longest, shortest, mean, median, std_dev, sent"
                 " FROM runs ORDER BY station, local_run"),
             (QList<QStringList>{{"A", "1", "2025-03-04T08:26:53Z", "50", "102", "NULL", "45", "96", "76", "87e1"},
                                 {"A", "2", "2025-03-04T08:30:00Z", "NULL", "250", "41", "45", "41", "NULL", "9dc9"},
                                 {"B", "1", "2025-03-04T08:00:00Z", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                                  "a3f1"}}));
    QCOMPARE(Lab("SELECT run, longest_s, shortest_s, mean_s FROM run_summary WHERE station = 'A' ORDER BY run"),
             (QList<QStringList>{{"1", "1.02", "NULL", "0.45"}, {"2", "2.50", "0.41", "0.45"}}));
    // The report of a migrated run shows what it showed before.
    const std::vector<TJournalRun> loaded = database.Load(std::vector<TLabRunKey>{{"A", 2}});
    QCOMPARE(loaded.size(), std::size_t(1));
    QCOMPARE(loaded[0].Settings, (TTestSettings{2, 90, THand::Left, TLayout::Random, 98}));
    QCOMPARE(loaded[0].UsedTempo(), std::nullopt);
}

// Station A corrects a code and attaches a note; station B's run of the same number is
// not touched, and the laboratory keeps the code recorded beside the current one.
void TestLabDb::correctionsReachTheLaboratory()
{
    for (const QString name : {"A", "B"}) {
        TStation& station = AddStation(name);
        Record(station.Journal, 2, "K-001");
        Start(station);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    }
    {
        TJournal journal(FStations[0]->Journal);
        journal.CorrectSubject(std::vector<qint64>{1}, "K-010", "pomyłka przy wpisywaniu", "ola");
        journal.AttachNote(2, "badany zmęczony", "ola");
        journal.CorrectFacts(std::vector<qint64>{2}, {58, TSex::Male, "instruktorzy"},
                             std::vector<TCorrection::TField>{TCorrection::TField::Age, TCorrection::TField::Sex,
                                                              TCorrection::TField::Group},
                             "dane z dowodu", "ola");
    }
    FStations[0]->Forwarder->Nudge();
    QTRY_COMPARE_WITH_TIMEOUT(Lab("SELECT station, local_run, subject, original_subject, note, age, sex,"
                                  " subject_group FROM runs ORDER BY station, local_run"),
                              (QList<QStringList>{{"A", "1", "K-010", "K-001", "NULL", "NULL", "NULL", "NULL"},
                                                  {"A", "2", "K-001", "NULL", "badany zmęczony", "58", "M",
                                                   "instruktorzy"},
                                                  {"B", "1", "K-001", "NULL", "NULL", "NULL", "NULL", "NULL"},
                                                  {"B", "2", "K-001", "NULL", "NULL", "NULL", "NULL", "NULL"}}),
                              Patience);
    QCOMPARE(Lab("SELECT station, local_id, local_run, field, old, new, reason, operator FROM corrections"
                 " ORDER BY local_id"),
             (QList<QStringList>{{"A", "1", "1", "subject", "K-001", "K-010", "pomyłka przy wpisywaniu", "ola"},
                                 {"A", "2", "2", "note", "NULL", "badany zmęczony", "", "ola"},
                                 {"A", "3", "2", "age", "NULL", "58", "dane z dowodu", "ola"},
                                 {"A", "4", "2", "sex", "NULL", "M", "dane z dowodu", "ola"},
                                 {"A", "5", "2", "subject_group", "NULL", "instruktorzy", "dane z dowodu", "ola"}}));
    // Sent again (an acknowledgement lost), a correction is kept once.
    QCOMPARE(Local(FStations[0]->Journal, "DELETE FROM forwarded_corrections"), QList<QStringList>{});
    FStations[0]->Forwarder->Nudge();
    QTRY_VERIFY_WITH_TIMEOUT(Local(FStations[0]->Journal, "SELECT count(*) FROM forwarded_corrections") ==
                                 (QList<QStringList>{{"5"}}),
                             Patience);
    QCOMPARE(Lab("SELECT count(*) FROM corrections"), QList<QStringList>{{"5"}});

    // The laboratory's history finds the run by its current code, whatever the case.
    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    const TLabHistory history = database.History({"", " k-010 "}, {TLabHistoryPage::TFrom::Newest, {}, 100});
    QCOMPARE(history.Rows.size(), std::size_t(1));
    QVERIFY(history.Rows[0].Run.Corrected);
    QCOMPARE(history.Rows[0].Run.OriginalSubject, QString("K-001"));
    // The codes counted their runs through the correction.
    QCOMPARE(Lab("SELECT code, runs FROM subject_codes ORDER BY code"),
             (QList<QStringList>{{"k-001", "3"}, {"k-010", "1"}}));
    QCOMPARE(database.History({"", "K-001"}, {TLabHistoryPage::TFrom::Newest, {}, 100}).Matching, qint64(3));

    // The history tells the facts a run was recorded with; the corrected ones are the
    // subject's last facts, whichever station asks.
    const TLabHistory men = database.History({"", "", {.Sex = TSex::Male}}, {TLabHistoryPage::TFrom::Newest, {}, 100});
    QCOMPARE(men.Rows.size(), std::size_t(1));
    QCOMPARE(men.Matching, qint64(1));
    QVERIFY(men.Rows[0].Run.FactsCorrected);
    QCOMPARE(men.Rows[0].Run.RecordedFacts, TSubjectFacts{});
    QCOMPARE(men.Rows[0].Run.Facts, (TSubjectFacts{58, TSex::Male, "instruktorzy"}));
    const std::optional<TLastFacts> last = LabLastFactsOf(database, " k-001 ");
    QVERIFY(last);
    QCOMPARE(last->Facts, (TSubjectFacts{58, TSex::Male, "instruktorzy"}));
    QCOMPARE(LabLastFactsOf(database, "K-010"), std::nullopt);
}

// A conclusion goes as a correction does, after the runs; one written at a station of
// another station's run (from the laboratory's sheet) names that run.
void TestLabDb::conclusionsReachTheLaboratory()
{
    for (const QString name : {"A", "B"}) {
        TStation& station = AddStation(name);
        Record(station.Journal, 2, "K-001");
        Start(station);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    }
    TJournalRun runOfA;
    runOfA.Station = "A";
    runOfA.Run = 1;
    {
        TJournal b(FStations[1]->Journal);
        KeepConclusion(b, runOfA, "Bez przeciwwskazań.", "Łucja", "B");
        TJournal a(FStations[0]->Journal);
        TJournalRun own = runOfA;
        own.Run = 2;
        KeepConclusion(a, own, "Wstępne.", "ola", "A");
        KeepConclusion(a, own, "Wstępne;\npo rozmowie: bez przeciwwskazań.", "ola", "A");
    }
    for (const auto& station : FStations)
        station->Forwarder->Nudge();
    QTRY_COMPARE_WITH_TIMEOUT(Lab("SELECT station, local_id, run_station, local_run, text, operator FROM conclusions"
                                  " ORDER BY station, local_id"),
                              (QList<QStringList>{{"A", "1", "A", "2", "Wstępne.", "ola"},
                                                  {"A", "2", "A", "2", "Wstępne;\npo rozmowie: bez przeciwwskazań.",
                                                   "ola"},
                                                  {"B", "1", "A", "1", "Bez przeciwwskazań.", "Łucja"}}),
                              Patience);
    // Sent again (an acknowledgement lost), a conclusion is kept once.
    QCOMPARE(Local(FStations[0]->Journal, "DELETE FROM forwarded_conclusions"), QList<QStringList>{});
    FStations[0]->Forwarder->Nudge();
    QTRY_VERIFY_WITH_TIMEOUT(Local(FStations[0]->Journal, "SELECT count(*) FROM forwarded_conclusions") ==
                                 (QList<QStringList>{{"2"}}),
                             Patience);
    QCOMPARE(Lab("SELECT count(*) FROM conclusions"), QList<QStringList>{{"3"}});
    // The laboratory keeps them as written.
    for (const QString sql : {"UPDATE conclusions SET text = 'inne'", "DELETE FROM conclusions"})
        QCOMPARE(Lab(sql).value(0).value(0), QString("<error>"));
    TLabDatabase database(TLabAddress::Parse(TestLabServer::Uri()));
    database.Open();
    const std::vector<TConclusion> conclusions =
        LabExaminationOf(database, "K-001", QDate::currentDate()).Conclusions;
    QCOMPARE(conclusions.size(), std::size_t(3));
    QCOMPARE(conclusions.back().Station, QString("A"));
    QCOMPARE(conclusions.back().Id, qint64(2));
}

// A station may connect with a role that can only read, add and correct, as the
// administrator's handbook sets one up: its grants are enough for all a station sends.
void TestLabDb::stationRoleWithTheHandbooksGrants()
{
    MakeTables();
    QFile handbook(QFINDTESTDATA("../../docs/podrecznik-administratora.md"));
    QVERIFY(handbook.open(QIODevice::ReadOnly));
    QStringList grants;
    const QRegularExpression grant("GRANT [^;`]* TO rola_stacji;");
    for (const QRegularExpressionMatch& match : grant.globalMatch(QString::fromUtf8(handbook.readAll())))
        grants << match.captured(0).simplified().replace("rola_stacji", "velmora_station");
    QVERIFY2(grants.size() >= 2, qPrintable(grants.join('\n')));
    for (const QString& statement : grants)
        QCOMPARE(Lab(statement), QList<QStringList>{});

    TStation& station = AddStation("A");
    {
        TJournal journal(station.Journal);
        for (int i = 0; i < 2; ++i) {
            TJournalRun run = Run(TestFrame(), "K-001");
            run.Settings = TTestSettings{1, 30, THand::Right, TLayout::Fixed, 49};
            run.Facts = {34, TSex::Female, "kierowcy"};
            journal.Record(run);
        }
        TJournalNorms(journal).Import(
            {{"Kierowcy", 0, {{2, 1, 49, 30, TMeasure::SredniCzas, 0, 100, 5, std::nullopt}}}}, "k.csv",
            {"A", "ola"});
        TRunScoring scoring;
        scoring.NormSet = "Kierowcy";
        scoring.Version = 1;
        scoring.ScoredAt = QDateTime::currentDateTimeUtc();
        scoring.Operator = "ola";
        scoring.Scores = {{TMeasure::SredniCzas, 82, TScoreOutcome::Scored, 5, std::nullopt, 0}};
        TJournalScorings(journal).Record(1, scoring);
        journal.CorrectSubject(std::vector<qint64>{2}, "K-002", "pomyłka", "ola");
        journal.CorrectFacts(std::vector<qint64>{1}, {35, TSex::Male, ""},
                             std::vector<TCorrection::TField>{TCorrection::TField::Age, TCorrection::TField::Sex,
                                                              TCorrection::TField::Group},
                             "z dowodu", "ola");
        journal.AttachNote(1, "zmęczony", "ola");
    }
    Start(station,
          QString("postgresql://velmora_station@%1:%2/%3")
              .arg(TestLabServer::Host())
              .arg(TestLabServer::Port())
              .arg(TestLabServer::Database()),
          Quick);
    QTRY_VERIFY2_WITH_TIMEOUT(Local(station.Journal, "SELECT count(*) FROM forwarded_corrections") ==
                                  (QList<QStringList>{{"5"}}),
                              qPrintable(station.Status.Problem), Patience);
    QCOMPARE(Lab("SELECT local_run, subject, original_subject, note, age, sex, subject_group FROM runs"
                 " ORDER BY local_run"),
             (QList<QStringList>{{"1", "K-001", "NULL", "zmęczony", "35", "M", "NULL"},
                                 {"2", "K-002", "K-001", "NULL", "34", "K", "kierowcy"}}));
    QCOMPARE(Lab("SELECT count(*) FROM scorings"), QList<QStringList>{{"1"}});
}

// The guide's grants and example queries (docs/lab-analysis.sql), run as the read-only role
// on two stations' runs.
void TestLabDb::analysisExamplesForAReader()
{
    const QList<std::tuple<QString, QString, int, int, int>> runs{
        // station, subject, programme, day of March, errors in the frame are fixed
        {"A", "K-001", 1, 10, 0}, {"A", "k-001 ", 1, 12, 0}, {"A", "C-003", 2, 14, 0}, {"B", "K-001", 1, 15, 0}};
    for (const auto& [name, code, programme, day, unused] : runs) {
        TStation* found = nullptr;
        for (const auto& existing : FStations)
            if (existing->Name == name)
                found = existing.get();
        TStation& at = found ? *found : AddStation(name);
        TJournalRun run = Run(TestFrame(3, {{0, std::uint8_t(30 + day)}, {0, 50}, {0xFF, 0xFF}}), code);
        run.Settings = TTestSettings{programme, 30, THand::Right, TLayout::Fixed, 49};
        run.RecordedAt = QDateTime(QDate(2025, 3, day), QTime(12, 0), Qt::UTC);
        run.Validity = JudgeValidity(*run.Results, {});
        TJournal(at.Journal).Record(run);
    }
    TJournalRun damaged = TJournalRun::DamagedReception(QByteArray(400, '\x55'));
    TJournal(FStations[1]->Journal).Record(damaged);
    // Station A scored its first two runs against a set, the first twice.
    {
        TJournal journal(FStations[0]->Journal);
        TJournalNorms(journal).Import(
            {{"Kierowcy", 0, {{2, 1, std::nullopt, std::nullopt, TMeasure::SredniCzas, 0, 100, 5, std::nullopt}}}},
            "k.csv", {"A", "ola"});
        for (const auto& [run, sten] : {std::pair{1, 2}, {1, 6}, {2, 8}}) {
            TRunScoring scoring;
            scoring.NormSet = "Kierowcy";
            scoring.Version = 1;
            scoring.ScoredAt = QDateTime::currentDateTimeUtc();
            scoring.Operator = "ola";
            scoring.Scores = {{TMeasure::SredniCzas, 82, TScoreOutcome::Scored, sten, std::nullopt, 0}};
            TJournalScorings(journal).Record(run, scoring);
        }
    }
    for (const auto& at : FStations) {
        Start(*at);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(*at), Patience);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Lab("SELECT count(*) FROM scorings"), QList<QStringList>{{"3"}}, Patience);

    const QStringList statements = SqlStatements(QFINDTESTDATA("../../docs/lab-analysis.sql"));
    QCOMPARE(statements.size(), 7);
    // The developer's guide shows the same queries, and the notes on norms and scores
    // the ones of run_scores.
    QString documentation;
    for (const QString& name : {QString("../../docs/developers-guide.md"), QString("../../docs/dev/assessment.md")}) {
        QFile document(QFINDTESTDATA(name));
        QVERIFY2(document.open(QIODevice::ReadOnly), qPrintable(name));
        documentation += QString::fromUtf8(document.readAll());
    }
    for (const QString& statement : statements)
        QVERIFY2(documentation.contains(statement), qPrintable(statement));

    QCOMPARE(Lab(statements[0]), QList<QStringList>{});
    QCOMPARE(Lab(statements[1]), QList<QStringList>{});
    const auto asReader = [](const QString& sql) {
        QList<QStringList> rows;
        {
            QSqlDatabase database = TestLabServer::Connect("lab-analyst");
            QSqlQuery query(database);
            query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (query.exec("SET ROLE velmora_read"))
                query.exec(sql);
            rows = Rows(query);
        }
        QSqlDatabase::removeDatabase("lab-analyst");
        return rows;
    };
    // TestFrame's summary: mean 00,82; 42 correct, 107 errors.
    QCOMPARE(asReader(statements[2]), (QList<QStringList>{{"c-003", "2025-03", "1", "0.82"},
                                                          {"k-001", "2025-03", "3", "0.82"}}));
    QCOMPARE(asReader(statements[3]), (QList<QStringList>{{"1", "3", "321", "107.00"}, {"2", "1", "107", "107.00"}}));
    QCOMPARE(asReader(statements[4]), (QList<QStringList>{{"A", "3", "0", "3"}, {"B", "2", "1", "2"}}));
    QCOMPARE(asReader(statements[5]),
             (QList<QStringList>{{"Kierowcy", "1", "6", "1", "0.82"}, {"Kierowcy", "1", "8", "1", "0.82"}}));
    // One stimulus of three missed: each run doubtful.
    QCOMPARE(asReader(statements[6]), (QList<QStringList>{{"A", "1", "2", "2", "0"},
                                                          {"A", "2", "1", "1", "0"},
                                                          {"B", "1", "1", "1", "0"}}));
    QCOMPARE(asReader("INSERT INTO corrections SELECT * FROM corrections").value(0).value(0), QString("<error>"));
}

// Each run's validity follows the run, once, and so do those of runs forwarded before
// runs were judged; the laboratory's thresholds reach the station; only a role that may
// change the laboratory's settings changes them, and never to what no run could be
// judged with.
void TestLabDb::validityAndThresholdsReachTheLaboratory()
{
    TStation& station = AddStation("A");
    {
        TJournal journal(station.Journal);
        TJournalRun anticipated = Run(TestFrame(6, {{0, 5}, {0, 40}, {0, 9}, {0, 10}, {0, 45}, {0, 50}}), "K-1");
        TValidityThresholds strict;
        strict.DoubtfulAnticipations = 2;
        anticipated.Validity = JudgeValidity(*anticipated.Results, strict);
        journal.Record(anticipated);
        TJournalRun steady = Run(TestFrame(3, {{0, 40}, {0, 50}, {0, 60}}), "K-2");
        steady.Validity = JudgeValidity(*steady.Results, {});
        journal.Record(steady);
    }
    Start(station);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station) && station.Thresholds, Patience);
    QVERIFY(*station.Thresholds == TValidityThresholds{});
    QCOMPARE(station.ThresholdsFrom, TLabAddress::Parse(TestLabServer::Uri()).Target());
    const QList<QStringList> judged{
        {"A", "1", "2", "0", "0", "0.2250", "0.4750", "111.1", "true",
         "2 antycypacje (bodźce 1, 3) – próg: 2 odpowiedzi szybsze niż 0,10 s", "1, 3", "2"},
        {"A", "2", "0", "0", "0", "0.4000", "0.6000", "50.0", "false", "", "", "3"}};
    const QString validity = "SELECT station, run, anticipations, lapses, missed, first_third_mean, last_third_mean,"
                             " change_percent, doubtful, reasons, anticipation_stimuli, doubtful_anticipations"
                             " FROM run_validity ORDER BY run";
    QCOMPARE(Lab(validity), judged);
    // As the laboratory's history opens the run: judged as its station judged it.
    TLabDatabase owner(TLabAddress::Parse(TestLabServer::Uri()));
    owner.Open();
    const std::vector<TJournalRun> loaded = owner.Load(std::vector<TLabRunKey>{{"A", 1}, {"A", 2}});
    QCOMPARE(loaded.size(), std::size_t(2));
    TValidityThresholds strict;
    strict.DoubtfulAnticipations = 2;
    QVERIFY(loaded[0].Validity && *loaded[0].Validity == JudgeValidity(*loaded[0].Results, strict));
    QVERIFY(loaded[1].Validity && !loaded[1].Validity->Doubtful());

    // As the runs of a journal of before are after it is brought up to date: forwarded,
    // their validity not. The laboratory's first, or a step between the two would find
    // them there and mark them forwarded again.
    QCOMPARE(Lab("DELETE FROM validity"), QList<QStringList>{});
    QCOMPARE(Local(station.Journal, "DELETE FROM forwarded_validity"), QList<QStringList>{});
    station.Forwarder->Nudge();
    QTRY_COMPARE_WITH_TIMEOUT(Lab(validity), judged, Patience);

    // The owner sets the laboratory's thresholds in SQL, as the handbook shows.
    QCOMPARE(Lab("INSERT INTO laboratory_settings (name, value) VALUES ('validity_doubtful_anticipations', '2'),"
                 " ('validity_anticipation_below', '12')"),
             QList<QStringList>{});
    station.Forwarder->Nudge();
    TValidityThresholds laboratory;
    laboratory.DoubtfulAnticipations = 2;
    laboratory.AnticipationBelow = 12;
    QTRY_VERIFY_WITH_TIMEOUT(station.Thresholds == laboratory, Patience);
    for (const char* refused : {"('validity_lapse_factor', '1')", "('validity_doubtful_missed_percent', '101')",
                                "('validity_anticipation_below', '0,1')"})
        QCOMPARE(Lab(QString("INSERT INTO laboratory_settings (name, value) VALUES %1").arg(refused)).value(0).value(0),
                 QString("<error>"));

    // From a station's dialog, as its role.
    laboratory.LapseFactor = 3;
    SaveLabThresholds(owner, laboratory, "ola (stacja A)");
    QVERIFY(ReadLabThresholds(owner) == laboratory);
    QCOMPARE(Lab("SELECT name, value, changed_by FROM laboratory_settings ORDER BY name"),
             (QList<QStringList>{{"validity_anticipation_below", "12", "velmora"},
                                 {"validity_doubtful_anticipations", "2", "velmora"},
                                 {"validity_doubtful_lapse_percent", "10", "ola (stacja A)"},
                                 {"validity_doubtful_missed_percent", "20", "ola (stacja A)"},
                                 {"validity_lapse_factor", "3", "ola (stacja A)"}}));
    TLabDatabase board(
        TLabAddress::Parse(QString("postgresql://velmora_board@%1:%2/%3")
                               .arg(TestLabServer::Host())
                               .arg(TestLabServer::Port())
                               .arg(TestLabServer::Database())));
    board.Open(TLabDatabase::NeverCancelled, TLabDatabase::TSchemaUse::AsItIs);
    try {
        SaveLabThresholds(board, {}, "ola (stacja A)");
        QFAIL("a role without the right changed the laboratory's thresholds");
    } catch (const TLabDbError& error) {
        QVERIFY2(error.Reason().startsWith("rola „velmora_board” nie może zmieniać ustawień pracowni"),
                 qPrintable(error.Reason()));
    }
    QVERIFY(ReadLabThresholds(owner) == laboratory);
}

// Even one that would work: the console keeps no password, whatever brought it.
void TestLabDb::addressWithAPasswordIsNeverUsed()
{
    TStation& station = AddStation("stacja-1");
    Record(station.Journal, 2);
    Start(station);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);

    TLabSettings withPassword;
    withPassword.EnvironmentUri = TestLabServer::Uri().replace("velmora@", "velmora:haslo@");
    withPassword.Station = "stacja-1";
    station.Forwarder->Reconfigure(withPassword);
    QTRY_VERIFY_WITH_TIMEOUT(station.Status.Waiting == -1, Patience);
    QVERIFY2(station.Status.Text().startsWith("Baza laboratorium: zły adres bazy: adres zawiera hasło"),
             qPrintable(station.Status.Text()));
    Record(station.Journal, 1);
    station.Forwarder->Nudge();
    QTest::qWait(500);
    QCOMPARE(Lab("SELECT count(*) FROM runs"), QList<QStringList>{{"2"}});
}

void TestLabDb::connectionTestTellsWhy_data()
{
    QTest::addColumn<QString>("uri");  // %1 the server's port
    QTest::addColumn<QByteArray>("password");  // PGPASSWORD, none when empty
    QTest::addColumn<QString>("told");  // a pattern

    const QString lab = "postgresql://velmora@127.0.0.1:%1/velmora";
    QTest::newRow("connects") << lab << QByteArray()
                              << "^Połączono z bazą velmora@127\\.0\\.0\\.1:\\d+/velmora \\(PostgreSQL 1\\d.*, "
                                 "schemat w wersji " + QString::number(Latest()) + "; połączenie szyfrowane, "
                                 "TLSv1\\.[23]\\)\\.$";
    QTest::newRow("wrong password") << lab << QByteArray("zle-haslo")
                                    << "^Nie można połączyć się z bazą .*: serwer odrzucił hasło użytkownika "
                                       "„velmora”: hasło w pliku ~/\\.pgpass \\(lub w PGPASSWORD\\) jest błędne\\.$";
    QTest::newRow("no password for this user") << "postgresql://ktos@127.0.0.1:%1/velmora" << QByteArray()
                                               << ": serwer wymaga hasła użytkownika „ktos”, a nie ma go w pliku "
                                                  "~/\\.pgpass ani w zmiennej PGPASSWORD\\.$";
    // Without a name server the name cannot be checked, and that is said instead.
    QTest::newRow("unknown host") << "postgresql://velmora@nieistniejacy-serwer.invalid:%1/velmora" << QByteArray()
                                  << ": (nieznany serwer|nie można teraz sprawdzić nazwy serwera) "
                                     "„nieistniejacy-serwer\\.invalid”";
    QTest::newRow("nothing listens") << "postgresql://velmora@127.0.0.1:1/velmora" << QByteArray()
                                     << ": serwer 127\\.0\\.0\\.1 odrzucił połączenie na porcie 1: PostgreSQL tam nie "
                                        "działa";
    QTest::newRow("no such database") << "postgresql://velmora@127.0.0.1:%1/nieistniejaca" << QByteArray()
                                      << ": na serwerze 127\\.0\\.0\\.1 nie ma bazy „nieistniejaca”\\.$";
    QTest::newRow("a password in the address") << "postgresql://velmora:tajne@127.0.0.1:%1/velmora" << QByteArray()
                                               << "^Zły adres: adres zawiera hasło, a konsola nie przechowuje haseł\\. "
                                                  "Usuń hasło z adresu i wpisz je do pliku ~/\\.pgpass";
}

void TestLabDb::connectionTestTellsWhy()
{
    QFETCH(QString, uri);
    QFETCH(QByteArray, password);
    QFETCH(QString, told);
    if (!password.isEmpty())
        qputenv("PGPASSWORD", password);
    const auto restore = qScopeGuard([] { qunsetenv("PGPASSWORD"); });

    QObject receiver;
    TLabWorker worker(&receiver);
    TLabDatabaseDialog dialog(TLabSettings{}, worker, nullptr);
    dialog.Address->setText(uri.contains("%1") ? uri.arg(TestLabServer::Port()) : uri);
    dialog.ButtonSprawdz->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Result->text().startsWith("Łączenie"), Patience);
    QVERIFY2(QRegularExpression(told).match(dialog.Result->text()).hasMatch(), qPrintable(dialog.Result->text()));
}

// The server that the test needs, with TLS or without, while the object lives; then the
// usual one again.
class TServerTls {
public:
    explicit TServerTls(bool tls) : FRestarted(!tls)
    {
        if (FRestarted)
            FWorked = TestLabServer::Control("stop") && TestLabServer::Control("start-without-tls");
    }
    ~TServerTls()
    {
        if (FRestarted)
            TestLabServer::Control("stop") && TestLabServer::Control("start");
    }
    TServerTls(const TServerTls&) = delete;
    TServerTls& operator=(const TServerTls&) = delete;
    bool Worked() const { return FWorked; }

private:
    const bool FRestarted;
    bool FWorked = true;
};

void TestLabDb::encryptionOfTheConnection_data()
{
    QTest::addColumn<bool>("otherHost");   // the server under a name its certificate does not name
    QTest::addColumn<int>("choice");       // TLabEncryption::TChoice
    QTest::addColumn<QString>("ca");       // the CA file chosen: ca, other or missing
    QTest::addColumn<bool>("serverTls");
    QTest::addColumn<QString>("told");     // a pattern

    const int required = int(TLabEncryption::TChoice::Required);
    const QString refused = "^Nie można połączyć się z bazą velmora@127\\.0\\.0\\.\\d:\\d+/velmora: ";
    QTest::newRow("verify-full accepted")
        << false << required << "ca" << true
        << "^Połączono z bazą velmora@127\\.0\\.0\\.1:\\d+/velmora \\(PostgreSQL 1\\d.*, schemat w wersji \\d+; "
           "połączenie szyfrowane, TLSv1\\.[23]\\)\\.$";
    QTest::newRow("wrong host name refused")
        << true << required << "ca" << true
        << refused + "certyfikat serwera 127\\.0\\.0\\.2 wystawiono dla innej nazwy.*: w adresie bazy musi stać";
    QTest::newRow("a CA that did not sign it") << false << required << "other" << true
                                               << refused + "certyfikat serwera 127\\.0\\.0\\.1 nie jest podpisany "
                                                            "przez wybrany certyfikat CA";
    QTest::newRow("a CA file that is not there")
        << false << required << "missing" << true << refused + "nie ma pliku certyfikatu CA „/nie/ma/ca\\.crt”\\.$";
    QTest::newRow("no TLS refused") << false << required << "" << false
                                    << refused + "serwer 127\\.0\\.0\\.1 nie ma szyfrowania \\(TLS\\), a ustawienia "
                                                 "stacji wymagają połączenia szyfrowanego";
    QTest::newRow("no TLS refused, the server to be checked")
        << false << required << "ca" << false << refused + "serwer 127\\.0\\.0\\.1 nie ma szyfrowania \\(TLS\\)";
    QTest::newRow("bez szyfrowania, as chosen") << false << int(TLabEncryption::TChoice::None) << "" << true
                                                << "^Połączono z bazą .*, schemat w wersji \\d+; bez szyfrowania\\)\\.$";
}

// "Sprawdź połączenie" with the encryption chosen in the dialog.
void TestLabDb::encryptionOfTheConnection()
{
    QFETCH(bool, otherHost);
    QFETCH(int, choice);
    QFETCH(QString, ca);
    QFETCH(bool, serverTls);
    QFETCH(QString, told);
    const TServerTls server(serverTls);
    QVERIFY(server.Worked());

    QObject receiver;
    TLabWorker worker(&receiver);
    TLabDatabaseDialog dialog(TLabSettings{}, worker, nullptr);
    dialog.Address->setText(QString("postgresql://velmora@%1:%2/velmora")
                                .arg(otherHost ? TestLabServer::OtherHost() : TestLabServer::Host())
                                .arg(TestLabServer::Port()));
    dialog.Encryption->setCurrentIndex(dialog.Encryption->findData(choice));
    const QMap<QString, QString> files{
        {"ca", TestLabServer::Ca()}, {"other", TestLabServer::OtherCa()}, {"missing", "/nie/ma/ca.crt"}};
    dialog.CaFile->setText(files.value(ca));
    dialog.ButtonSprawdz->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Result->text().startsWith("Łączenie"), Patience);
    QVERIFY2(QRegularExpression(told).match(dialog.Result->text()).hasMatch(), qPrintable(dialog.Result->text()));
}

void TestLabDb::runsWaitWhileTlsIsRefused_data()
{
    QTest::addColumn<bool>("serverTls");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("told");

    QTest::newRow("a certificate for another name") << true << TestLabServer::OtherHost()
                                                    << "wystawiono dla innej nazwy";
    QTest::newRow("a server without TLS") << false << TestLabServer::Host() << "nie ma szyfrowania (TLS)";
}

// A connection refused for its encryption loses nothing: the runs wait in the journal,
// counted, and go once the address or the server is mended.
void TestLabDb::runsWaitWhileTlsIsRefused()
{
    QFETCH(bool, serverTls);
    QFETCH(QString, host);
    QFETCH(QString, told);
    const auto address = [](const QString& name) {
        return QString("postgresql://velmora@%1:%2/velmora?sslmode=verify-full&sslrootcert=%3")
            .arg(name)
            .arg(TestLabServer::Port())
            .arg(TestLabServer::Ca());
    };
    MakeTables();
    TStation& station = AddStation("stacja-1");
    Record(station.Journal, 2);
    {
        const TServerTls server(serverTls);
        QVERIFY(server.Worked());
        Start(station, address(host), Quick);
        QTRY_VERIFY_WITH_TIMEOUT(station.Status.Problem.contains(told), Patience);
        QVERIFY2(station.Status.Text().startsWith("Baza laboratorium: czeka 2 — "), qPrintable(station.Status.Text()));
        QCOMPARE(Lab("SELECT count(*) FROM runs"), QList<QStringList>{{"0"}});
        QCOMPARE(Local(station.Journal, "SELECT count(*) FROM forwarded"), QList<QStringList>{{"0"}});
    }

    TLabSettings mended;
    mended.SavedUri = address(TestLabServer::Host());
    mended.Station = station.Name;
    station.Forwarder->Reconfigure(mended);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    QCOMPARE(station.Status.Text(), QString("Baza laboratorium: wysłane"));
    QCOMPARE(Lab("SELECT local_run FROM runs ORDER BY arrival"), (QList<QStringList>{{"1"}, {"2"}}));
}

void TestLabDb::statusSaysWhenUnencrypted_data()
{
    QTest::addColumn<QString>("parameters");  // of the address
    QTest::addColumn<bool>("serverTls");
    QTest::addColumn<QString>("status");

    QTest::newRow("kept without sslmode, a server with TLS") << "" << true << "Baza laboratorium: wysłane";
    QTest::newRow("kept without sslmode, a server without TLS")
        << "" << false << "Baza laboratorium: wysłane (bez szyfrowania)";
    QTest::newRow("bez szyfrowania") << "?sslmode=disable" << true << "Baza laboratorium: wysłane (bez szyfrowania)";
    QTest::newRow("TLS required") << "?sslmode=require" << true << "Baza laboratorium: wysłane";
}

// Whatever the address says, and whatever libpq made of it: the server tells.
void TestLabDb::statusSaysWhenUnencrypted()
{
    QFETCH(QString, parameters);
    QFETCH(bool, serverTls);
    QFETCH(QString, status);
    const TServerTls server(serverTls);
    QVERIFY(server.Worked());
    TStation& station = AddStation("stacja-1");
    Record(station.Journal, 1);
    Start(station, TestLabServer::Uri() + parameters, Quick);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    QCOMPARE(station.Status.Text(), status);
    // While the server is away the line goes on saying it.
    QVERIFY(TestLabServer::Control("stop"));
    Record(station.Journal, 1);
    station.Forwarder->Nudge();
    // The worker may have found the server gone before the run was recorded; it counts
    // the run at its next attempt.
    QTRY_VERIFY_WITH_TIMEOUT(!station.Status.Problem.isEmpty() && station.Status.Waiting == 1, Patience);
    QVERIFY2(station.Status.Text().contains("czeka 1 (bez szyfrowania) — ") == status.contains("bez szyfrowania"),
             qPrintable(station.Status.Text()));
}

// The window records a run, and the laboratory has it without a word to the operator,
// also when its server is away for a while; the laboratory's history shows it again in a
// run window that names its station, and the main window stays with its own last run.
void TestLabDb::windowForwardsWithoutInterrupting()
{
    const TConsoleOfItsOwn console(*FDir);
    // The apparatus on COM1, played by the test.
    TestPorts ports;
    ports.Set({"COM1"});
    TestPorts::WriteSettings("COM1\r\n");
    TForm1 form({});
    form.show();
    const QString station = TLabSettings::DefaultStation();

    const auto shown = [&form] {
        QStringList texts;
        for (const char* label : {"LabelBledy", "LabelPoprawn", "LabelCzas", "LabelSredCzas"})
            texts << FormControl<QLabel>(form, label)->text();
        const TStringGrid* grid = FormControl<TStringGrid>(form, "StringGridWYN");
        for (int row = 1; row < grid->RowCount(); ++row)
            texts << grid->Cell(1, row);
        return texts;
    };
    // NOWY, START and the frame, until the window presents it.
    QSignalSpy presented(&form, &TForm1::ResultsReceived);
    const auto run = [&](const std::vector<std::uint8_t>& frame) {
        const qsizetype before = presented.size();
        FormControl<QPushButton>(form, "NOWY")->click();
        FormControl<QPushButton>(form, "ButtonStart")->click();
        return ports["COM1"].Read(2) == std::vector<std::uint8_t>{CMD_RESET, CMD_START} &&
               ports["COM1"].Write(frame) && QTest::qWaitFor([&] { return presented.size() == before + 1; }, Patience);
    };
    QVERIFY(run(TestFrame(3, {{0, 41}, {0, 60}, {0, 53}})));
    const QStringList firstShown = shown();
    QTRY_COMPARE_WITH_TIMEOUT(Lab("SELECT station, local_run FROM runs"), (QList<QStringList>{{station, "1"}}),
                              Patience);
    form.Journal().ActionHistoria->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(form.Journal().History()->Status->text(), QString("Baza laboratorium: wysłane"),
                              Patience);

    QVERIFY(TestLabServer::Control("stop"));
    QVERIFY(run(TestFrame(2, {{1, 5}, {0xFF, 0xFF}})));
    QTRY_VERIFY_WITH_TIMEOUT(form.Journal().History()->Status->text().startsWith("Baza laboratorium: czeka 1 — "),
                             Patience);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QMessageBox*>(widget) || !widget->isVisible(), qPrintable(widget->objectName()));
    QVERIFY(TestLabServer::Control("start"));
    QTRY_COMPARE_WITH_TIMEOUT(form.Journal().History()->Status->text(), QString("Baza laboratorium: wysłane"),
                              Patience);
    QCOMPARE(Lab("SELECT local_run FROM runs ORDER BY arrival"), (QList<QStringList>{{"1"}, {"2"}}));
    const QStringList secondShown = shown();

    form.LabDb().ActionHistoriaPracowni->trigger();
    TLabHistoryDialog* lab = form.LabDb().LabHistory();
    QVERIFY(lab);
    QTRY_COMPARE_WITH_TIMEOUT(lab->Table->model()->rowCount(), 2, Patience);
    QCOMPARE(lab->Status->text(), QString("Baza laboratorium: wysłane"));
    QCOMPARE(lab->Table->model()->index(1, 0).data().toString(), station);
    QCOMPARE(lab->Table->model()->index(1, 1).data().toInt(), 1);
    lab->Table->selectRow(1);
    lab->ButtonPokaz->click();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QWidget*>("RunWindow"), Patience);
    const auto* window = static_cast<const TRunWindow*>(form.findChild<QWidget*>("RunWindow"));
    QVERIFY2(window->Header->text().startsWith(QString("Stacja %1, nr 1, ").arg(station)),
             qPrintable(window->Header->text()));
    QStringList windowShown;
    for (const QLabel* label :
         {window->Figures->Bledy, window->Figures->Poprawne, window->Figures->Czas, window->Figures->SredCzas})
        windowShown << label->text();
    for (int row = 1; row < window->Table->RowCount(); ++row)
        windowShown << window->Table->Cell(1, row);
    QCOMPARE(windowShown, firstShown);
    QCOMPARE(shown(), secondShown);
}

void TestLabDb::serverThatStopsAnswering_data()
{
    QTest::addColumn<bool>("reachedBefore");  // the runs before went through, the connection stays open
    QTest::newRow("a relay that stops relaying mid-connection") << true;
    QTest::newRow("a socket that accepts and never answers") << false;
}

// Told within seconds, with the runs waiting counted from the start; nothing is lost,
// and the runs go once the server answers again.
void TestLabDb::serverThatStopsAnswering()
{
    QFETCH(bool, reachedBefore);
    const TRelayPassword password(FDir->path());
    MakeTables();
    TestRelay relay(reachedBefore ? TestLabServer::Port() : 0);
    TStation& station = AddStation("stacja-1");
    QElapsedTimer waiting;
    if (reachedBefore) {
        Record(station.Journal, 2);
        Start(station, Through(relay), Impatient);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
        relay.Freeze();
        waiting.start();
        Record(station.Journal, 1);
        station.Forwarder->Nudge();
        QTRY_COMPARE_WITH_TIMEOUT(station.Status.Text(), QString("Baza laboratorium: czeka 1"), Patience);
    } else {
        Record(station.Journal, 1);
        waiting.start();
        Start(station, Through(relay), Impatient);
        QTRY_COMPARE_WITH_TIMEOUT(station.Status.Text(), QString("Baza laboratorium: czeka 1 — łączenie…"),
                                  Patience);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!station.Status.Problem.isEmpty(), Patience);
    qInfo("told after %lld ms", waiting.elapsed());
    QVERIFY2(QRegularExpression("^Baza laboratorium: czeka 1 — serwer 127\\.0\\.0\\.1 (nie odpowiada|przestał "
                                "odpowiadać).*; kolejna próba o \\d\\d:\\d\\d:\\d\\d$")
                 .match(station.Status.Text())
                 .hasMatch(),
             qPrintable(station.Status.Text()));
    const QString sent = reachedBefore ? "2" : "0";
    QCOMPARE(Lab("SELECT count(*) FROM runs"), QList<QStringList>{{sent}});
    QCOMPARE(Local(station.Journal, "SELECT count(*) FROM forwarded"), QList<QStringList>{{sent}});
    if (!reachedBefore)
        return;

    relay.Flow();
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    QCOMPARE(Lab("SELECT local_run FROM runs ORDER BY arrival"), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
    QCOMPARE(Local(station.Journal, "SELECT count(*) FROM forwarded"), QList<QStringList>{{"3"}});
}

void TestLabDb::forwarderEndsWhileServerIsSilent_data()
{
    QTest::addColumn<bool>("reachedBefore");
    QTest::newRow("waiting for a statement's answer") << true;
    QTest::newRow("waiting for a connection") << false;
}

// With the ordinary patience for a server's answer: the end does not wait for it. The
// run that was not sent goes with the next forwarder.
void TestLabDb::forwarderEndsWhileServerIsSilent()
{
    QFETCH(bool, reachedBefore);
    const TRelayPassword password(FDir->path());
    MakeTables();
    TestRelay relay(TestLabServer::Port());
    TStation& station = AddStation("stacja-1");
    Record(station.Journal, 2);
    if (reachedBefore) {
        Start(station, Through(relay), Unpolled);
        QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
        relay.Freeze();
        Record(station.Journal, 1);
        station.Forwarder->Nudge();
        QTRY_COMPARE_WITH_TIMEOUT(station.Status.Text(), QString("Baza laboratorium: czeka 1"), Patience);
    } else {
        relay.Freeze();
        Record(station.Journal, 1);
        Start(station, Through(relay), Quick);
        QTRY_COMPARE_WITH_TIMEOUT(station.Status.Text(), QString("Baza laboratorium: czeka 3 — łączenie…"),
                                  Patience);
    }

    QElapsedTimer ending;
    ending.start();
    station.Forwarder.reset();
    qInfo("ended in %lld ms", ending.elapsed());
    QVERIFY2(ending.elapsed() < Closing, qPrintable(QString("%1 ms").arg(ending.elapsed())));
    QCOMPARE(Lab("SELECT count(*) FROM runs"), QList<QStringList>{{reachedBefore ? "2" : "0"}});

    relay.Flow();
    Start(station, Through(relay), Quick);
    QTRY_VERIFY_WITH_TIMEOUT(AllSent(station), Patience);
    QCOMPARE(Lab("SELECT local_run FROM runs ORDER BY arrival"), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
}

// The window closes while its forwarder waits for a server that keeps silent; the run
// it did not send goes when the console is next started.
void TestLabDb::windowClosesWhileServerIsSilent()
{
    const TRelayPassword password(FDir->path());
    TestRelay relay(TestLabServer::Port());
    const TConsoleOfItsOwn console(*FDir, Through(relay));
    TestPorts ports;
    ports.Set({"COM1"});
    TestPorts::WriteSettings("COM1\r\n");
    auto form = std::make_unique<TForm1>(QStringList{});
    form->show();
    QSignalSpy presented(form.get(), &TForm1::ResultsReceived);
    const auto run = [&] {
        const qsizetype before = presented.size();
        FormControl<QPushButton>(*form, "NOWY")->click();
        FormControl<QPushButton>(*form, "ButtonStart")->click();
        return ports["COM1"].Read(2) == std::vector<std::uint8_t>{CMD_RESET, CMD_START} &&
               ports["COM1"].Write(TestFrame(3, {{0, 41}, {0, 60}, {0, 53}})) &&
               QTest::qWaitFor([&] { return presented.size() == before + 1; }, Patience);
    };
    QVERIFY(run());
    form->Journal().ActionHistoria->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(form->Journal().History()->Status->text(), QString("Baza laboratorium: wysłane"),
                              Patience);

    relay.Freeze();
    QVERIFY(run());
    QTRY_COMPARE_WITH_TIMEOUT(form->Journal().History()->Status->text(), QString("Baza laboratorium: czeka 1"),
                              Patience);
    QElapsedTimer closing;
    closing.start();
    form->close();
    form.reset();
    qInfo("closed in %lld ms", closing.elapsed());
    QVERIFY2(closing.elapsed() < Closing, qPrintable(QString("%1 ms").arg(closing.elapsed())));
    QCOMPARE(Lab("SELECT local_run FROM runs"), QList<QStringList>{{"1"}});

    relay.Flow();
    TForm1 again({});
    QTRY_COMPARE_WITH_TIMEOUT(Lab("SELECT local_run FROM runs ORDER BY arrival"), (QList<QStringList>{{"1"}, {"2"}}),
                              Patience);
}

VELMORA_APP_TEST_MAIN(TestLabDb)
#include "tst_labdb.moc"
