/*
 * Drives TJournal and the helpers around it against real SQLite files in a temporary folder made
 * afresh before each test. The usual path is a frame built by TestFrame, decoded, wrapped in a
 * TJournalRun and recorded; the tables are then read back through a separate plain SQLite
 * connection, and often through a second TJournal as well. Tests about several consoles, kills and
 * file rights start the JOURNAL_WRITER program as separate processes and follow the run numbers it
 * prints. Journals are closed by leaving a scope where a later step needs the file at rest, so
 * those braces are part of the tests.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FactsFilter.h"
#include "Journal.h"
#include "JournalError.h"
#include "JournalRecorder.h"
#include "KnownFacts.h"
#include "RunRows.h"
#include "Session.h"
#include "SubjectCode.h"
#include "TestFrame.h"

// The journal on real SQLite files: what a run leaves in its tables, how the file
// survives other consoles, kills, damage, a full disk and later schemas.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees a
    // journal left by the row before it.
    void init();

    // Qt Test pairs a slot with the one of the same name ending in _data by name alone: the _data
    // slot fills the table, then the other runs once for each row. Renaming one without the other
    // breaks the pair.
    void recordKeepsEverything_data();
    void recordKeepsEverything();
    void recordedAtText_data();
    void recordedAtText();
    void historyNewestFirstAndNumbersNeverReused();
    void emptyFileBecomesAJournal();
    void migratesToALaterSchema();
    void failedMigrationChangesNothing();
    void migratesARealJournalOfVersion2();
    void correctionsLeaveATrail();
    void factsAreRecordedAndCorrected();
    void lastFactsAndGroupsInUse();
    void factsFilter_data();
    void factsFilter();
    void runsAreJudgedOnceAsRecorded();
    void migratingAJournalOfVersion4JudgesItsRuns();
    void caseTwins_data();
    void caseTwins();
    void foreignTablesAreLeftAlone();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void folderThatCannotBeMade();
    void fullDiskFailsTheRunAndRecovers();
    void twoWritersLoseNothing();
    void consoleWhoseFileWasSetAsideReopens();
    void consolesFindingOneDamageSetItAsideOnce();
    void readOnlyJournalRecoversOnceWritable();
    void killedRightAfterRecordingKeepsTheRun();
    void journalIsTheUsersAlone_data();
    void journalIsTheUsersAlone();

private:
    // The one journal path shared by the journals under test, Select and the writer processes.
    // SetAside looks for names starting with this file name, so the two have to change together.
    QString Path() const { return FDir->filePath("wyniki.sqlite"); }
    // Also used for statements that write: an empty list then means that the statement ran without
    // error, and a refused one gives a row starting with "<error>".
    QList<QStringList> Select(const QString& sql, const QVariantList& values = {}) const;
    static TJournalRun Received(const std::vector<std::uint8_t>& frame);
    void RecordSome(int count);

    // Owns the folder on disk: replacing or destroying the pointer deletes the folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

// Copies the bytes, so the result may outlive the vector, which is often a temporary from
// TestFrame.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file is
// not taken for an empty one in a comparison.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed check here marks the running test as failed but returns from this helper alone; the
// test goes on to its next statement.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A line the process prints, waiting for it a while.
QString NextLine(QProcess& process)
{
    // The loop ends on a full line, after 20 seconds or when the process has stopped, whichever
    // comes first. With nothing to read the result is an empty string, which then fails the
    // caller's comparison instead of hanging the test.
    QDeadlineTimer deadline(20000);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Tears pages in the middle of the journal, where SQLite's integrity check finds them.
void TearPages(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The write below covers bytes 4096 to 16383, so the file has to be longer than 16384 bytes
    // for the damage to lie inside it. Callers record 60 runs first to get there. The first 4096
    // bytes stay whole, and with them the SQLite header: the file still looks like a database when
    // it is opened.
    QVERIFY(file.size() > 4 * 4096);
    QVERIFY(file.seek(4096));
    file.write(QByteArray(3 * 4096, '\xA5'));
}

// The damaged files set aside, without their companions.
QStringList SetAside(const QString& folder)
{
    // The pattern also catches companions such as a name ending in -wal or -shm; the negative
    // lookahead drops those, leaving one entry for each time a journal was set aside.
    return QDir(folder)
        .entryList({"wyniki.sqlite.uszkodzony-*"}, QDir::Files)
        .filter(QRegularExpression("^(?!.*-(wal|shm)$)"));
}

// The bytes PRZEŚLIJ PARAMETRY sends for the settings of recordKeepsEverything's rows.
QString SentHex(const QList<int>& settings)
{
    // Settings other than these two give "?", which matches no stored hex text, so a new data row
    // with other settings fails until its bytes are added here.
    return settings == QList<int>{2, 90, 1, 1, 98} ? "9DC9" : settings == QList<int>{1, 30, 0, 0, 49} ? "83E1" : "?";
}

int LatestVersion()
{
    // Relies on the migrations standing in ascending order, the newest last.
    return JournalMigrations().back().Version;
}

// The journal's steps and one more after them.
const std::vector<TMigration>& WithStep(const QStringList& statements)
{
    // Static, so the returned reference stays good after the call. Each call rewrites the same
    // vector, so the steps of an earlier call are gone once a later one is made.
    static std::vector<TMigration> migrations;
    migrations.assign(JournalMigrations().begin(), JournalMigrations().end());
    migrations.push_back(TMigration{LatestVersion() + 1, statements});
    return migrations;
}

}  // namespace

void TestJournal::init()
{
    // The new folder is made before the assignment deletes the previous one. QTemporaryDir reports
    // a failure through isValid and not by throwing, hence the check that follows.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

// Every column as text, "NULL" for none, through a connection of its own.
QList<QStringList> TestJournal::Select(const QString& sql, const QVariantList& values) const
{
    QList<QStringList> rows;
    {
        // A named connection separate from the journal's own, so what comes back is what any other
        // program would find in the file. The inner braces matter: the database handle and the
        // query have to be gone before removeDatabase, or Qt warns that the connection is still in
        // use.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "reader");
        database.setDatabaseName(Path());
        if (database.open()) {
            QSqlQuery query(database);
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            // The error becomes an ordinary row, so a comparison that fails prints SQLite's
            // message. After a failed exec the loop below finds no rows to add.
            if (!query.exec())
                rows << QStringList{"<error>", query.lastError().text()};
            while (query.next()) {
                QStringList row;
                // NULL and an empty string would both turn into "" through toString. Several tests
                // depend on the difference, for instance original_subject being "" for a corrected
                // run and NULL for an untouched one.
                for (int i = 0; i < query.record().count(); ++i)
                    row << (query.value(i).isNull() ? QString("NULL") : query.value(i).toString());
                rows << row;
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase("reader");
    return rows;
}

TJournalRun TestJournal::Received(const std::vector<std::uint8_t>& frame)
{
    // The frame has to decode: value() throws on an empty optional. Damaged receptions are built
    // with TJournalRun::DamagedReception instead. Subject, settings and facts are left unset for
    // the caller to fill in.
    TJournalRun run = TJournalRun::Received(Bytes(frame), DecodeFrame(frame).value());
    run.Port = "COM1";
    return run;
}

// Leaves runs 1 to count in a fresh journal, with no subject code and no settings. The journal
// object dies at the end of the function, so callers may tear, copy or change the file afterwards.
void TestJournal::RecordSome(int count)
{
    TJournal journal(Path());
    for (int i = 0; i < count; ++i) {
        // The first reaction time equals the index, so the runs differ from one another; the pair
        // of 0xFF bytes is a missed stimulus. The index has to fit one byte.
        TJournalRun run = Received(TestFrame(3, {{0, std::uint8_t(i)}, {0, 50}, {0xFF, 0xFF}}));
        journal.Record(run);
    }
}

void TestJournal::recordKeepsEverything_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QList<int>>("settings");  // programme, tempo, left hand, random layout, count
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("stimuli");

    // Programme 2 stores NULL for tempo although the settings say 90. The times 40, 60 and 50 give
    // the median 50 and the deviation 10: the squared distances from 50 add up to 200, divided by
    // one less than the three answers that is 100, and its root is 10.
    QTest::newRow("ordinary") << Bytes(TestFrame(3, {{0, 40}, {0, 60}, {0, 50}})) << false
                              << QList<int>{2, 90, 1, 1, 98} << QString("Łucja Żółć-07")
                              << QStringList{"Łucja Żółć-07", "COM1", "2", "NULL", "left", "random", "98", "ok", "255",
                                             "107", "42", "102", "45", "82", "3", "0", "50", "10"}
                              << QStringList{"40", "60", "50"};

    // A time is the first byte times 100 plus the second: {1, 150} and {2, 50} both give 250. A
    // byte 0xFF in either place means no answer, so {0xFF, 5} and {5, 0xFF} are stored as NULL,
    // which leaves two answered, two missed and a deviation of 0 between two equal times.
    auto odd = TestFrame(4, {{0xFF, 5}, {1, 150}, {2, 50}, {5, 0xFF}});
    odd[318] = odd[319] = 0xFF;  // shortest not reported
    // With 3 in the next byte the mean reads 255 * 100 + 3 = 25503, the value expected in the mean
    // column. The shortest time above has 0xFF in both bytes and is stored as NULL.
    odd[321] = 0xFF;             // one byte 0xFF is a number
    odd[322] = 3;
    QTest::newRow("missed, odd bytes, settings never sent")
        << Bytes(odd) << false << QList<int>{} << QString()
        << QStringList{"",      "COM1",  "NULL",   "NULL", "NULL", "NULL", "NULL", "ok",  "255",
                       "107",   "42",    "102",  "NULL", "25503", "2",   "2",    "250", "0"}
        << QStringList{"NULL", "250", "250", "NULL"};

    // The frame reports 120 stimuli but carries 98 records, so 98 rows are expected in the stimuli
    // table. The stimuli column of runs holds the 49 from the settings, independent of both
    // numbers.
    QTest::newRow("count above 98") << Bytes(TestFrame(120, std::vector<TestFrameRecord>(98, {0, 50}))) << false
                                    << QList<int>{1, 30, 0, 0, 49} << QString("K")
                                    << QStringList{"K",   "COM1", "1",     "30",    "right", "fixed",
                                                   "49",  "ok",   "255",   "107",   "42",    "102",
                                                   "45", "82", "98", "0",     "50",    "0"}
                                    << QStringList(98, "50");

    // The ten result columns, from total_time to std_dev, which follow the status. A damaged
    // reception keeps its settings and raw bytes but has no results and no stimuli rows.
    QStringList nothing(10, "NULL");
    QTest::newRow("damaged reception") << QByteArray(400, '\x55') << true << QList<int>{1, 30, 0, 0, 49}
                                       << QString("K1")
                                       << QStringList{"K1", "COM1", "1", "30", "right", "fixed", "49", "damaged"} +
                                              nothing
                                       << QStringList{};
}

void TestJournal::recordKeepsEverything()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, damaged);
    QFETCH(QList<int>, settings);
    QFETCH(QString, subject);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, stimuli);

    // A view into bytes, not a copy: bytes has to stay alive and unchanged until the last
    // DecodeFrame below.
    const std::span frame(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    TJournalRun run = damaged ? TJournalRun::DamagedReception(bytes) : TJournalRun::Received(bytes, *DecodeFrame(frame));
    run.Subject = subject;
    run.Port = "COM1";
    run.Station = "stacja-A";
    run.Operator = "ola";
    run.Software = "2.1";
    if (!settings.isEmpty())
        run.Settings = TTestSettings{settings[0], settings[1], settings[2] ? THand::Left : THand::Right,
                                     settings[3] ? TLayout::Random : TLayout::Fixed, settings[4]};
    {
        // Record opens the journal by itself and writes the given number back into run.Run. The
        // braces close this journal before the file is read from outside.
        TJournal journal(Path());
        journal.Record(run);
        QVERIFY(run.Run > 0);
    }

    QCOMPARE(Select("SELECT subject, port, programme, tempo, hand, layout, stimuli, status, total_time, errors,"
                    " correct, longest, shortest, mean, answered, missed, median, std_dev FROM runs WHERE run = ?",
                    {run.Run}),
             QList<QStringList>{columns});
    QStringList stored;
    const QList<QStringList> rows = Select("SELECT number, time FROM stimuli WHERE run = ? ORDER BY number", {run.Run});
    for (int i = 0; i < rows.size(); ++i) {
        // Stimuli are numbered from 1 without gaps, missed ones included, so the position of a
        // NULL time in the list is its place in the test.
        QCOMPARE(rows[i][0], QString::number(i + 1));
        stored << rows[i][1];
    }
    QCOMPARE(stored, stimuli);
    const QString recordedAt = Select("SELECT recorded_at FROM runs").value(0).value(0);
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)").match(recordedAt).hasMatch(),
             qPrintable(recordedAt));
    // hex() of NULL is an empty string in SQLite, as it is for an empty blob, so the row whose
    // settings were never sent expects "".
    QCOMPARE(Select("SELECT station, operator, software, hex(sent) FROM runs"),
             (QList<QStringList>{{"stacja-A", "ola", "2.1",
                                  settings.isEmpty() ? "" : SentHex(settings)}}));

    // Read back by another journal, as the history does: the stored bytes decode to
    // exactly what was presented.
    TJournal reader(Path());
    // There is no run 999: a number without a run is left out of the result and raises no error.
    const std::vector<TJournalRun> loaded = reader.Load(std::vector<qint64>{run.Run, 999});
    QCOMPARE(loaded.size(), std::size_t(1));
    QCOMPARE(loaded[0].Frame, bytes);
    QCOMPARE(loaded[0].Results, damaged ? std::nullopt : DecodeFrame(frame));
    // For the programme 2 row this includes the tempo 90, although the tempo column was NULL
    // above: the tempo sent is kept apart from the tempo used.
    QCOMPARE(loaded[0].Settings, run.Settings);
    QCOMPARE(loaded[0].Subject, subject);
    QCOMPARE(loaded[0].Port, QString("COM1"));
    QCOMPARE(loaded[0].RecordedAt, run.RecordedAt);
    QCOMPARE(loaded[0].StoredTimeText(), recordedAt);
    QCOMPARE(loaded[0].Station, run.Station);
    QCOMPARE(loaded[0].Operator, run.Operator);
    QCOMPARE(loaded[0].Software, run.Software);
}

void TestJournal::recordedAtText_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTC") << 0 << "2025-03-04T09:26:53+00:00";
    QTest::newRow("Warsaw in winter") << 3600 << "2025-03-04T09:26:53+01:00";
    // The offset is in seconds: -(3 * 3600 + 1800) is -12600, written as -03:30. The half hour
    // shows that the minutes of an offset are kept and that the sign covers both parts.
    QTest::newRow("Newfoundland") << -(3 * 3600 + 1800) << "2025-03-04T09:26:53-03:30";
}

void TestJournal::recordedAtText()
{
    QFETCH(int, offset);
    QFETCH(QString, text);
    TJournalRun run;
    run.RecordedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 26, 53), Qt::OffsetFromUTC, offset);
    QCOMPARE(run.RecordedAtText(), text);
    // Parsing the text has to give the same instant again, so the offset in it is true and not
    // just well formed.
    QCOMPARE(QDateTime::fromString(text, Qt::ISODate), run.RecordedAt);
}

void TestJournal::historyNewestFirstAndNumbersNeverReused()
{
    {
        TJournal journal(Path());
        TJournalRun first = Received(TestFrame());
        first.Subject = "A";
        first.Settings = TTestSettings{3, 30, THand::Right, TLayout::Fixed, 49};
        journal.Record(first);
        TJournalRun damaged = TJournalRun::DamagedReception(QByteArray(328, '\0'));
        damaged.Subject = "B";
        journal.Record(damaged);
    }
    TJournal journal(Path());
    TJournalRun third = Received(TestFrame(2, {{0, 10}, {0xFF, 0xFF}}));
    journal.Record(third);
    // The journal was closed and opened again after two runs, and the damaged reception took a
    // number like any other run, so this one is 3.
    QCOMPARE(third.Run, 3);

    const std::vector<THistoryRow> history = journal.History();
    QCOMPARE(history.size(), std::size_t(3));
    QCOMPARE(history[0].Run, 3);
    // This run was recorded without settings, so it has no programme, and its count of 2 comes
    // from the frame. The damaged one below has no count at all.
    QCOMPARE(history[0].Programme, std::nullopt);
    QCOMPARE(history[0].Count, 2);
    QCOMPARE(history[1].Run, 2);
    QVERIFY(history[1].Damaged);
    QCOMPARE(history[1].Count, std::nullopt);
    QCOMPARE(history[1].Subject, QString("B"));
    QCOMPARE(history[2].Run, 1);
    QVERIFY(!history[2].Damaged);
    QCOMPARE(history[2].Programme, 3);
    QCOMPARE(history[2].Count, 3);
    QCOMPARE(history[2].Correct, 42);
    QCOMPARE(history[2].Errors, 107);
    QCOMPARE(history[2].Mean, QString("00,82"));
    QVERIFY(history[2].RecordedAt.isValid() && history[2].RecordedAt.date().year() >= 2024);

    // Copies of the journal elsewhere are keyed on the number: it is never given twice.
    QCOMPARE(Select("DELETE FROM stimuli WHERE run = 3"), QList<QStringList>{});
    // After this the largest number in the table is 2, so numbering by the largest row plus one
    // would give 3 again. Getting 4 below shows that the last number given is remembered apart
    // from the rows.
    QCOMPARE(Select("DELETE FROM runs WHERE run = 3"), QList<QStringList>{});
    TJournalRun fourth = Received(TestFrame());
    journal.Record(fourth);
    QCOMPARE(fourth.Run, 4);
}

void TestJournal::emptyFileBecomesAJournal()
{
    // To SQLite a file of no bytes is a valid empty database. It is therefore filled with the
    // schema like a new one, with no notice and nothing set aside.
    WriteFile(Path(), {});
    TJournal journal(Path());
    QCOMPARE(journal.SchemaVersion(), LatestVersion());
    QCOMPARE(journal.TakeNotice(), QString());
    QCOMPARE(QDir(FDir->path()).entryList({"*uszkodzony*"}), QStringList{});
}

void TestJournal::migratesToALaterSchema()
{
    RecordSome(2);
    // The second statement depends on the column made by the first, so the step has to run its
    // statements in order. Both old rows must carry the new value afterwards, and the journal must
    // still take run 3.
    const auto& migrations = WithStep({"ALTER TABLE runs ADD COLUMN remark TEXT", "UPDATE runs SET remark = 'v2'"});
    TJournal journal(Path(), migrations);
    QCOMPARE(journal.SchemaVersion(), LatestVersion() + 1);
    QCOMPARE(Select("SELECT run, remark FROM runs"), (QList<QStringList>{{"1", "v2"}, {"2", "v2"}}));
    TJournalRun run = Received(TestFrame());
    journal.Record(run);
    QCOMPARE(journal.Load(std::vector<qint64>{1, 3}).size(), std::size_t(2));
}

void TestJournal::failedMigrationChangesNothing()
{
    RecordSome(2);
    {
        // The first statement is valid and the second is not, so the new column exists for a
        // moment inside the step. Its absence below shows that the whole step was undone, and that
        // the journal still opens with its ordinary steps.
        TJournal journal(Path(), WithStep({"ALTER TABLE runs ADD COLUMN remark TEXT", "NOT SQL AT ALL"}));
        QVERIFY_THROWS_EXCEPTION(TJournalError, journal.Open());
        QVERIFY(!journal.IsOpen());
    }
    TJournal journal(Path());
    QCOMPARE(journal.SchemaVersion(), LatestVersion());
    QCOMPARE(Select("SELECT count(*) FROM pragma_table_info('runs') WHERE name = 'remark'"),
             QList<QStringList>{{"0"}});
    QCOMPARE(journal.History().size(), std::size_t(2));
    QCOMPARE(QDir(FDir->path()).entryList({"*uszkodzony*"}), QStringList{});
}

// A journal the release before recorded into against the simulator: four runs (the last
// at UTC+01:00) and a damaged reception. Its fourth run is made a PR 2 run here, which
// keeps the tempo it was sent with.
void TestJournal::migratesARealJournalOfVersion2()
{
    QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/journal-version-2.sqlite"), Path()));
    // QFile::copy gives the copy the permissions of its source. A fixture from a read-only source
    // tree would otherwise give a journal that can be neither changed here nor migrated.
    QVERIFY(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(Select("UPDATE runs SET programme = 2, tempo = 70 WHERE run = 4"), QList<QStringList>{});
    std::vector<TJournalRun> before;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "old");
        database.setDatabaseName(Path());
        QVERIFY(database.open());
        QSqlQuery query("SELECT frame, mean FROM runs ORDER BY run", database);
        while (query.next()) {
            TJournalRun run;
            run.Frame = query.value(0).toByteArray();
            run.Results = ResultsFromFrame("ok", run.Frame);
            // The mean column of version 2 holds the very text that MeanText makes. After the
            // migration it holds a number of hundredths, so the check of the old text has to come
            // before the journal is opened.
            QCOMPARE(run.MeanText(), query.value(1).toString());
            before.push_back(run);
        }
    }
    QSqlDatabase::removeDatabase("old");

    TJournal journal(Path());
    QCOMPARE(journal.SchemaVersion(), LatestVersion());
    QCOMPARE(Select("SELECT run, recorded_at, subject, programme, tempo, longest, shortest, mean, median, std_dev,"
                    " status, hex(sent), station FROM runs ORDER BY run"),
             (QList<QStringList>{
                 {"1", "2026-12-16T00:03:01Z", "K-001", "1", "30", "84", "24", "52", "51", "18", "ok", "83E1", "NULL"},
                 {"2", "2026-12-16T00:03:05Z", "k-001", "1", "30", "98", "21", "45", "40", "17", "ok", "83E1", "NULL"},
                 {"3", "2026-12-16T00:03:09Z", "C-003", "1", "30", "95", "22", "49", "49", "20", "ok", "83E1", "NULL"},
                 {"4", "2026-12-16T00:03:21Z", "B-002", "2", "NULL", "91", "20", "44", "38", "19", "ok", "9BE1", "NULL"},
                 {"5", "2026-12-16T00:03:30Z", "B-002", "1", "30", "NULL", "NULL", "NULL", "NULL", "NULL", "damaged",
                  "83E1", "NULL"},
             }));
    // Select turns each value into text, so 84 stored as text and 84 stored as a number look alike
    // in the comparison above. Only typeof tells them apart.
    QCOMPARE(Select("SELECT typeof(longest), typeof(median) FROM runs WHERE run = 1"),
             (QList<QStringList>{{"integer", "integer"}}));
    // Four runs of 49 stimuli each make 196; the damaged fifth run adds none.
    QCOMPARE(Select("SELECT count(*) FROM stimuli"), (QList<QStringList>{{"196"}}));
    // Each subject's first run in its configuration, whatever the case of the code, for
    // the laboratory's own norms; the damaged reception never.
    QCOMPARE(Select("SELECT programme, stimuli, tempo, subject_key, run, sredni_czas FROM first_runs"
                    " ORDER BY run"),
             (QList<QStringList>{{"1", "49", "30", "k-001", "1", "52"},
                                 {"1", "49", "30", "c-003", "3", "49"},
                                 {"2", "49", "0", "b-002", "4", "44"}}));

    // What the window and the history show comes back as it was.
    const std::vector<TJournalRun> after = journal.Load(std::vector<qint64>{1, 2, 3, 4, 5});
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].Frame, before[i].Frame);
        QCOMPARE(after[i].MeanText(), before[i].MeanText());
    }
    QCOMPARE(after[3].Settings->Tempo, 70);
    QCOMPARE(after[3].UsedTempo(), std::nullopt);
    // The history is newest first, so with five runs the index 1 is run 4, whose stored 44 is
    // shown as "00,44". This has to stand before the next Record, which shifts the indexes.
    QCOMPARE(journal.History()[1].Mean, QString("00,44"));
    TJournalRun run = Received(TestFrame());
    run.Station = "B";
    journal.Record(run);
    QCOMPARE(run.Run, 6);
    // The runs of before were the station's own: they take its name, a named run keeps its.
    journal.NameUnnamedRuns("A");
    QCOMPARE(Select("SELECT station, count(*) FROM runs GROUP BY station ORDER BY station"),
             (QList<QStringList>{{"A", "5"}, {"B", "1"}}));
}

void TestJournal::correctionsLeaveATrail()
{
    RecordSome(3);
    TJournal journal(Path());
    // The spaces around the code are trimmed before it is stored. Each run changed gets a trail
    // entry of its own, here ids 1 and 2.
    journal.CorrectSubject(std::vector<qint64>{1, 2}, "  k-002 ", "pomyłka przy wpisywaniu", "ola");
    // Correcting to the code a run already has adds nothing.
    journal.CorrectSubject(std::vector<qint64>{2}, "k-002", "jeszcze raz", "ola");
    journal.CorrectSubject(std::vector<qint64>{1}, "K-002", "wielka litera", "jan");
    journal.AttachNote(3, "badany zmęczony", "ola");
    journal.AttachNote(3, "", "jan");
    // original_subject tells a corrected run from an untouched one: runs 1 and 2 have "", the code
    // they were recorded with, while run 3 has NULL. Run 1 keeps "" after its second correction,
    // not the code in between. The emptied note is NULL here and "" in the trail.
    QCOMPARE(Select("SELECT run, subject, original_subject, note FROM runs ORDER BY run"),
             (QList<QStringList>{{"1", "K-002", "", "NULL"}, {"2", "k-002", "", "NULL"}, {"3", "", "NULL", "NULL"}}));
    QCOMPARE(Select("SELECT id, run, field, old, new, reason, operator FROM corrections ORDER BY id"),
             (QList<QStringList>{{"1", "1", "subject", "NULL", "k-002", "pomyłka przy wpisywaniu", "ola"},
                                 {"2", "2", "subject", "NULL", "k-002", "pomyłka przy wpisywaniu", "ola"},
                                 {"3", "1", "subject", "k-002", "K-002", "wielka litera", "jan"},
                                 {"4", "3", "note", "NULL", "badany zmęczony", "", "ola"},
                                 {"5", "3", "note", "badany zmęczony", "", "", "jan"}}));
    QCOMPARE(journal.Corrections(1).size(), std::size_t(2));
    QCOMPARE(journal.Corrections(1).back().At.timeSpec(), Qt::UTC);

    // Refused whole: a missing reason, an empty code, a run the journal does not have.
    QVERIFY_THROWS_EXCEPTION(TJournalError, journal.CorrectSubject(std::vector<qint64>{1}, "X", " ", "ola"));
    // U+202E is an invisible mark of writing direction, so a code made of nothing else counts as
    // empty.
    QVERIFY_THROWS_EXCEPTION(TJournalError, journal.CorrectSubject(std::vector<qint64>{1}, "\u202e", "r", "ola"));
    QVERIFY_THROWS_EXCEPTION(TJournalError, journal.CorrectSubject(std::vector<qint64>{2, 99}, "X", "r", "ola"));
    // Run 2 exists and was listed before the unknown 99, yet it keeps its code: a call changes all
    // its runs or none.
    QCOMPARE(Select("SELECT subject FROM runs WHERE run = 2"), (QList<QStringList>{{"k-002"}}));
    // The trail cannot be rewritten behind the console's back.
    QCOMPARE(Select("UPDATE corrections SET new = 'Z'").value(0).value(0), QString("<error>"));
    QCOMPARE(Select("DELETE FROM corrections").value(0).value(0), QString("<error>"));

    const std::vector<TJournalRun> loaded = journal.Load(std::vector<qint64>{1});
    QCOMPARE(loaded[0].Subject, QString("K-002"));
    QCOMPARE(loaded[0].OriginalSubject, QString(""));
    const std::vector<THistoryRow> history = journal.History();
    QCOMPARE(history.back().Subject, QString("K-002"));
    QVERIFY(history.back().Corrected);
    QVERIFY(loaded[0].SubjectCorrected);
    // Run 3 has two trail entries, both for its note: notes do not make a run count as corrected.
    QVERIFY(!history.front().Corrected);
}

// The subject's age, sex and group go in with the run, come back with it, and are
// corrected as codes are: with a reason, into the trail, all the runs or none; the first
// run of a subject that the laboratory's norms read follows the correction.
void TestJournal::factsAreRecordedAndCorrected()
{
    {
        TJournal journal(Path());
        // Two runs of one subject, the first with facts and the second with none, so that
        // corrections start both from a value and from NULL.
        for (const TSubjectFacts& facts : {TSubjectFacts{34, TSex::Female, "kierowcy zawodowi"}, TSubjectFacts{}}) {
            TJournalRun run = Received(TestFrame(3, {{0, 40}, {0, 50}, {0, 60}}));
            run.Subject = "K-1";
            run.Settings = TTestSettings{1, 30, THand::Right, TLayout::Fixed, 49};
            run.Facts = facts;
            journal.Record(run);
        }
    }
    QCOMPARE(Select("SELECT run, age, sex, subject_group FROM runs ORDER BY run"),
             (QList<QStringList>{{"1", "34", "K", "kierowcy zawodowi"}, {"2", "NULL", "NULL", "NULL"}}));

    TJournal journal(Path());
    const std::vector<TCorrection::TField> ageAndSex{TCorrection::TField::Age, TCorrection::TField::Sex};
    // The group "ignored" is not among the listed fields, so it is not written: run 1 keeps its
    // group until the next call, whose trail entry still shows it as the old value.
    journal.CorrectFacts(std::vector<qint64>{1, 2}, TSubjectFacts{35, TSex::Male, "ignored"}, ageAndSex,
                         "wiek z dowodu", "ola");
    // The same values again add nothing; a group taken away is kept as an empty value.
    journal.CorrectFacts(std::vector<qint64>{1}, TSubjectFacts{35, TSex::Male, ""},
                         std::vector<TCorrection::TField>{TCorrection::TField::Age, TCorrection::TField::Sex,
                                                          TCorrection::TField::Group},
                         "bez grupy", "jan");
    QCOMPARE(Select("SELECT run, age, sex, subject_group FROM runs ORDER BY run"),
             (QList<QStringList>{{"1", "35", "M", "NULL"}, {"2", "35", "M", "NULL"}}));
    // One call writes its entries field by field and, within a field, run by run. The second call
    // left just the group entry, since age and sex were already 35 and M.
    QCOMPARE(Select("SELECT run, field, old, new, reason, operator FROM corrections ORDER BY id"),
             (QList<QStringList>{{"1", "age", "34", "35", "wiek z dowodu", "ola"},
                                 {"2", "age", "NULL", "35", "wiek z dowodu", "ola"},
                                 {"1", "sex", "K", "M", "wiek z dowodu", "ola"},
                                 {"2", "sex", "NULL", "M", "wiek z dowodu", "ola"},
                                 {"1", "subject_group", "kierowcy zawodowi", "", "bez grupy", "jan"}}));
    QCOMPARE(Select("SELECT run, age, sex, subject_group FROM first_runs"),
             (QList<QStringList>{{"1", "35", "M", "NULL"}}));
    const std::vector<TJournalRun> loaded = journal.Load(std::vector<qint64>{1});
    QCOMPARE(loaded[0].Facts, (TSubjectFacts{35, TSex::Male, ""}));
    QCOMPARE(journal.History().front().Facts, (TSubjectFacts{35, TSex::Male, ""}));
    // The history tells each run's facts as recorded, from before its first corrections.
    const std::vector<THistoryRow> history = journal.History();
    QVERIFY(history[1].FactsCorrected && history[0].FactsCorrected);
    QCOMPARE(history[1].RecordedFacts, (TSubjectFacts{34, TSex::Female, "kierowcy zawodowi"}));
    QCOMPARE(history[0].RecordedFacts, TSubjectFacts{});

    // Refused whole, nothing changed.
    const std::vector<TCorrection::TField> age{TCorrection::TField::Age};
    QVERIFY_THROWS_EXCEPTION(TJournalError, journal.CorrectFacts(std::vector<qint64>{1}, {40, {}, {}}, age, " ", "ola"));
    // The reason and the run are in order here, so it is the age of 9 itself that is refused.
    QVERIFY_THROWS_EXCEPTION(TJournalError, journal.CorrectFacts(std::vector<qint64>{1}, {9, {}, {}}, age, "r", "ola"));
    QVERIFY_THROWS_EXCEPTION(TJournalError,
                             journal.CorrectFacts(std::vector<qint64>{1, 99}, {40, {}, {}}, age, "r", "ola"));
    QCOMPARE(Select("SELECT count(*) FROM corrections"), (QList<QStringList>{{"5"}}));
    QCOMPARE(Select("SELECT age FROM runs WHERE run = 1"), (QList<QStringList>{{"35"}}));
}

// A subject's last facts are those of its newest run that has any, whatever the case its
// code was typed in; the groups offered are one spelling of each, a norm set's first.
void TestJournal::lastFactsAndGroupsInUse()
{
    TJournal journal(Path());
    QCOMPARE(LastFactsOf(journal, "Ł-17"), std::nullopt);
    // The newest run of Ł-17 has no facts and is passed over, so the run of 2 May 2024 counts
    // although its code is in lower case. Ł-170 is newer still and must not match by its
    // beginning; the lookup of Ł-1 below checks the same from the other side.
    const QList<std::tuple<QString, QDateTime, TSubjectFacts>> runs{
        {"Ł-17", QDateTime(QDate(2023, 3, 12), QTime(9, 0), Qt::UTC), {34, TSex::Male, "Kierowcy zawodowi"}},
        {"ł-17", QDateTime(QDate(2024, 5, 2), QTime(9, 0), Qt::UTC), {35, TSex::Male, "kierowcy zawodowi"}},
        {"Ł-17", QDateTime(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC), {}},
        {"Ł-170", QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC), {70, TSex::Female, "kierowcy zawodowi"}},
        {"K-2", QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC), {20, std::nullopt, "Kandydaci"}},
    };
    for (const auto& [code, at, facts] : runs) {
        TJournalRun run = Received(TestFrame());
        run.Subject = code;
        run.RecordedAt = at;
        run.Facts = facts;
        journal.Record(run);
    }
    const std::optional<TLastFacts> last = LastFactsOf(journal, " Ł-17 ");
    QVERIFY(last);
    QCOMPARE(last->Facts, (TSubjectFacts{35, TSex::Male, "kierowcy zawodowi"}));
    QCOMPARE(last->RecordedAt, QDateTime(QDate(2024, 5, 2), QTime(9, 0), Qt::UTC));
    QCOMPARE(LastFactsOf(journal, "Ł-1"), std::nullopt);
    QCOMPARE(LastFactsOf(journal, ""), std::nullopt);
    // The facts of K-2 date from 2025 and those of Ł-17 from 2024, so K-2 wins whichever argument
    // it is, and a missing value loses to any present one.
    QCOMPARE(Newer(last, LastFactsOf(journal, "k-2"))->Facts.Age, 20);
    QCOMPARE(Newer(LastFactsOf(journal, "k-2"), last)->Facts.Age, 20);
    QCOMPARE(Newer(std::nullopt, last), last);

    // The spelling most runs carry, unless a norm set names the group.
    QCOMPARE(KnownGroups(journal), (QStringList{"Kandydaci", "kierowcy zawodowi"}));
    journal.Write([](const QSqlDatabase& database) {
        QSqlQuery query(database);
        QVERIFY(query.exec("INSERT INTO norm_sets (name, version, fingerprint, imported_at)"
                           " VALUES ('N', 1, 'x', '2025-01-01T00:00:00Z')"));
        // norm_set 1 is the set inserted just above, the first in this fresh journal.
        QVERIFY(query.exec("INSERT INTO norm_rows (norm_set, line, programme, measure, subject_group)"
                           " VALUES (1, 2, 1, 'czas', 'Kierowcy Zawodowi'), (1, 3, 1, 'czas', 'Instruktorzy')"));
    });
    QCOMPARE(KnownGroups(journal), (QStringList{"Instruktorzy", "Kandydaci", "Kierowcy Zawodowi"}));
}

void TestJournal::factsFilter_data()
{
    QTest::addColumn<TFactsFilter>("filter");
    QTest::addColumn<QList<bool>>("matches");  // 34 M "Kierowcy zawodowi", 60 K no group, nothing
    QTest::newRow("none") << TFactsFilter{} << QList<bool>{true, true, true};
    // The third subject has no age and fails any age limit, upper or lower: an unknown age is not
    // taken as within the range.
    QTest::newRow("from an age, inclusive") << TFactsFilter{.AgeFrom = 34} << QList<bool>{true, true, false};
    QTest::newRow("up to an age, inclusive") << TFactsFilter{.AgeTo = 34} << QList<bool>{true, false, false};
    QTest::newRow("a range") << TFactsFilter{.AgeFrom = 35, .AgeTo = 60} << QList<bool>{false, true, false};
    QTest::newRow("a sex") << TFactsFilter{.Sex = TSex::Female} << QList<bool>{false, true, false};
    // Groups match regardless of case, of repeated or outer spaces and, in the next row, of Polish
    // diacritics.
    QTest::newRow("a group, folded") << TFactsFilter{.Group = " kierowcy  ZAWODOWI"} << QList<bool>{true, false, false};
    QTest::newRow("a group, Polish letters folded") << TFactsFilter{.Group = "kierówcy zawodowi"}
                                                    << QList<bool>{true, false, false};
    QTest::newRow("spaces are no group") << TFactsFilter{.Group = "  "} << QList<bool>{true, true, true};
    // Set by position: age from, age to, sex, group. A field added to TFactsFilter before the last
    // of these would shift the values.
    QTest::newRow("all of them") << TFactsFilter{30, 40, TSex::Male, "kierowcy zawodowi"}
                                 << QList<bool>{true, false, false};
}

void TestJournal::factsFilter()
{
    QFETCH(TFactsFilter, filter);
    QFETCH(QList<bool>, matches);
    const QList<TSubjectFacts> facts{{34, TSex::Male, "Kierowcy zawodowi"}, {60, TSex::Female, ""}, {}};
    for (qsizetype i = 0; i < facts.size(); ++i)
        QCOMPARE(filter.Matches(facts[i]), matches[i]);
}

// Each run is judged as it arrives, with the thresholds in force then, and kept so in the
// run's transaction: later thresholds judge later runs only.
void TestJournal::runsAreJudgedOnceAsRecorded()
{
    TSession session;
    session.SetIdentity({"A", "ola"});
    // Constructed on the session, so each reception below is recorded without a call to the
    // journal. It is declared after the session and so destroyed before it.
    TJournalRecorder recorder(session, Path());
    // 0,05 and 0,09 s are anticipations, 0,10 s is not; two make a run doubtful where
    // the laboratory says so, three by default.
    const std::vector<std::uint8_t> frame = TestFrame(6, {{0, 5}, {0, 40}, {0, 9}, {0, 10}, {0, 45}, {0, 50}});
    const TTestResults results = DecodeFrame(frame).value();
    TValidityThresholds strict;
    strict.DoubtfulAnticipations = 2;
    // The thresholds are changed between two receptions of the same frame, so any difference
    // between the two verdicts comes from the thresholds in force at the time.
    session.SetThresholds(strict);
    session.FrameReceived(Bytes(frame), results, "COM1");
    session.SetThresholds({});
    session.FrameReceived(Bytes(frame), results, "COM1");
    session.DamagedReceived(QByteArray(400, '\x55'), "COM1");
    QVERIFY(recorder.Unrecorded().empty());

    // With six stimuli, 0.225 lies midway between the first two times (0,05 and 0,40 s) and 0.475
    // midway between the last two (0,45 and 0,50 s). The rise of 0.25 is 111.1 percent of 0.225.
    // Both runs have two anticipations, at stimuli 1 and 3, but only the first is doubtful, at a
    // threshold of 2 instead of 3. Because of the star, a column added to run_validity changes the
    // expected rows.
    QCOMPARE(Select("SELECT * FROM run_validity ORDER BY run"),
             (QList<QStringList>{
                 {"A", "1", "2", "0", "0", "0.225", "0.475", "111.1", "1",
                  "2 antycypacje (bodźce 1, 3) – próg: 2 odpowiedzi szybsze niż 0,10 s", "6", "6", "1, 3", "",
                  "anticipations", "0.1", "2", "2", "10", "20"},
                 {"A", "2", "2", "0", "0", "0.225", "0.475", "111.1", "0", "", "6", "6", "1, 3", "", "", "0.1", "3",
                  "2", "10", "20"},
             }));
    const std::vector<TJournalRun> loaded = recorder.Journal().Load(std::vector<qint64>{1, 2, 3});
    QCOMPARE(loaded.size(), std::size_t(3));
    QVERIFY(loaded[0].Validity && loaded[1].Validity);
    QVERIFY(*loaded[0].Validity == JudgeValidity(results, strict));
    QVERIFY(*loaded[1].Validity == JudgeValidity(results, {}));
    QVERIFY(!loaded[2].Validity);
    const std::vector<THistoryRow> history = recorder.Journal().History();
    // Newest first, this is the damaged reception: it has no results to judge and therefore no
    // verdict, which is not the same as a verdict without doubts.
    QVERIFY(!history[0].Judged);
    QVERIFY(history[1].Judged && !history[1].Doubtful());
    QVERIFY(history[2].Doubtful());
    QCOMPARE(history[2].DoubtReasons, ReasonsOf(*loaded[0].Validity).join("; "));
    // A verdict stands as it was given.
    QCOMPARE(Select("UPDATE validity SET reasons = '' WHERE run = 1").value(0).value(0), QString("<error>"));
}

// A journal of the release before has no verdicts: they are made from each run's frame
// with the thresholds there were, the defaults, as the journal is brought up to date.
void TestJournal::migratingAJournalOfVersion4JudgesItsRuns()
{
    QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/journal-version-2.sqlite"), Path()));
    QVERIFY(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner));
    // Takes the fixture up through the first four steps and no further. The temporary journal is
    // closed at the end of the statement, so the next one opens a journal that really stands at
    // version 4.
    QCOMPARE(TJournal(Path(), JournalMigrations().first(4)).SchemaVersion(), 4);
    QCOMPARE(Select("SELECT count(*) FROM sqlite_master WHERE name = 'validity'"), QList<QStringList>{{"0"}});

    TJournal journal(Path());
    QCOMPARE(journal.SchemaVersion(), LatestVersion());
    const std::vector<TJournalRun> runs = journal.Load(std::vector<qint64>{1, 2, 3, 4, 5});
    QCOMPARE(runs.size(), std::size_t(5));
    for (const TJournalRun& run : runs) {
        if (run.IsDamaged()) {
            QVERIFY(!run.Validity);
            continue;
        }
        QVERIFY(run.Validity);
        QVERIFY(*run.Validity == JudgeValidity(*run.Results, TValidityThresholds{}));
    }
    // Counted by hand from the fixture's times (medians 0,505, 0,40, 0,49, 0,38 s).
    QCOMPARE(Select("SELECT run, missed, lapses, lapse_stimuli, doubtful, anticipation_below_s, doubtful_anticipations"
                    " FROM run_validity ORDER BY run"),
             (QList<QStringList>{{"1", "1", "0", "", "0", "0.1", "3"},
                                 {"2", "4", "2", "24, 26", "0", "0.1", "3"},
                                 {"3", "2", "0", "", "0", "0.1", "3"},
                                 {"4", "4", "4", "4, 24, 44, 46", "0", "0.1", "3"}}));
    QCOMPARE(Select("SELECT count(*) FROM forwarded_validity"), QList<QStringList>{{"0"}});
}

void TestJournal::caseTwins_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QString>("twin");
    const QStringList known{"K-001", "Ł-7"};
    QTest::newRow("other case") << "k-001" << known << "K-001";
    QTest::newRow("spaces and case") << "  k-001 " << known << "K-001";
    QTest::newRow("Polish letters") << "ł-7" << known << "Ł-7";
    // A code that is already known exactly needs no hint, so there is no twin; the same empty
    // answer stands for an unknown code and for no code.
    QTest::newRow("known exactly") << "K-001" << known << "";
    QTest::newRow("another subject") << "K-002" << known << "";
    QTest::newRow("empty") << "" << known << "";
}

void TestJournal::caseTwins()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, known);
    QFETCH(QString, twin);
    QCOMPARE(CaseTwin(typed, known), twin);
}

void TestJournal::foreignTablesAreLeftAlone()
{
    // Opening the reader's connection creates the file, so this is a sound SQLite database that
    // happens to have a table named runs.
    QCOMPARE(Select("CREATE TABLE runs (id INTEGER, what TEXT)"), QList<QStringList>{});
    QCOMPARE(Select("INSERT INTO runs VALUES (1, 'theirs')"), QList<QStringList>{});
    TJournal journal(Path());
    try {
        journal.Open();
        QFAIL("another program's database was taken over");
    } catch (const TJournalError& error) {
        // The text is SQLite's own, from creating a table whose name is taken. The file is whole,
        // so it must be neither changed nor set aside as damaged.
        QVERIFY2(error.Reason().contains("already exists"), qPrintable(error.Reason()));
    }
    QCOMPARE(Select("SELECT * FROM runs"), (QList<QStringList>{{"1", "theirs"}}));
    QCOMPARE(QDir(FDir->path()).entryList({"*uszkodzony*"}), QStringList{});
}

void TestJournal::damagedFileIsSetAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("text file") << "text";
    QTest::newRow("zeroes") << "zeroes";
    QTest::newRow("torn pages") << "torn";
}

void TestJournal::damagedFileIsSetAside()
{
    QFETCH(QString, damage);
    if (damage == "text") {
        WriteFile(Path(), QByteArray("Wyniki badań\n").repeated(300));
    } else if (damage == "zeroes") {
        // Long enough not to count as the empty file that becomes a journal: zeroes where the
        // SQLite header should be are damage.
        WriteFile(Path(), QByteArray(16384, '\0'));
    } else {
        RecordSome(60);
        TearPages(Path());
    }
    const QByteArray damaged = ReadFile(Path());

    TJournal journal(Path());
    TJournalRun run = Received(TestFrame());
    journal.Record(run);
    // Numbering starts again at 1 in the new journal, even for the torn one, which held 60 runs.
    QCOMPARE(run.Run, 1);

    const QStringList aside = QDir(FDir->path()).entryList({"wyniki.sqlite.uszkodzony-*"}, QDir::Files);
    // The companions are not filtered out here, so the one entry also means that no -wal or -shm
    // file was left beside the damaged one.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ReadFile(FDir->filePath(aside[0])), damaged);
    const QString notice = journal.TakeNotice();
    QVERIFY2(notice.contains(aside[0]) && notice.contains(QDir::toNativeSeparators(Path())), qPrintable(notice));
    // The notice is handed over once; asking again gives an empty text.
    QCOMPARE(journal.TakeNotice(), QString());
    QCOMPARE(journal.SchemaVersion(), LatestVersion());
    QCOMPARE(journal.History().size(), std::size_t(1));
}

void TestJournal::folderThatCannotBeMade()
{
    // A plain file stands where a folder is needed, so making the folder fails even for root, whom
    // missing permissions would not stop.
    WriteFile(FDir->filePath("plik"), "a file where the folder should be");
    TJournal journal(FDir->filePath("plik/Velmora/wyniki.sqlite"));
    TJournalRun run = Received(TestFrame());
    try {
        journal.Record(run);
        QFAIL("recorded into a folder that cannot exist");
    } catch (const TJournalError& error) {
        QVERIFY2(error.Reason().startsWith("nie można utworzyć folderu"), qPrintable(error.Reason()));
    }
    QCOMPARE(run.Run, 0);
    QVERIFY(!journal.IsOpen());
}

void TestJournal::fullDiskFailsTheRunAndRecovers()
{
    const QString mountPoint = FDir->filePath("disk");
    QVERIFY(QDir().mkpath(mountPoint));
    if (mount("velmora-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no tmpfs can be mounted here");
    // Declared before the journals and the filler, so it runs after they are closed. MNT_DETACH
    // lets the unmount go through even if something still holds the disk, and the temporary folder
    // can then be deleted.
    const auto unmount = qScopeGuard([&] { umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });

    TJournal journal(mountPoint + "/wyniki.sqlite");
    TJournalRun first = Received(TestFrame());
    // The first run is recorded while there is room, so the schema exists and the failure below
    // concerns a run and not the making of the journal.
    journal.Record(first);

    QFile filler(mountPoint + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // The flush is needed because QFile buffers: without it a write could report success before
    // the disk had taken the block.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    // 98 stimuli, so that the run needs more room than may be left over inside the file.
    TJournalRun second = Received(TestFrame(98, std::vector<TestFrameRecord>(98, {0, 50})));
    try {
        journal.Record(second);
        QFAIL("recorded on a full disk");
    } catch (const TJournalError& error) {
        QVERIFY2(error.Reason().startsWith("dysk jest pełny"), qPrintable(error.Reason()));
    }
    QCOMPARE(second.Run, 0);

    QVERIFY(filler.remove());
    journal.Record(second);
    // The same run object is recorded again on the same open journal and gets 2, so the failed
    // attempt used up no number and left nothing half written.
    QCOMPARE(second.Run, 2);
    TJournal reader(mountPoint + "/wyniki.sqlite");
    QCOMPARE(reader.Load(std::vector<qint64>{1, 2}).size(), std::size_t(2));
}

void TestJournal::twoWritersLoseNothing()
{
    constexpr int Runs = 150;
    QProcess a, b;
    // Both processes run before either is waited for, so their writes overlap. Each records its
    // runs under its letter and prints the number given to each, one on a line.
    a.start(JOURNAL_WRITER, {Path(), "A", QString::number(Runs)});
    b.start(JOURNAL_WRITER, {Path(), "B", QString::number(Runs)});
    QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    const auto numbers = [](QProcess& process) {
        return QString::fromLatin1(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList fromA = numbers(a), fromB = numbers(b);
    QCOMPARE(fromA.size(), Runs);
    QCOMPARE(fromB.size(), Runs);
    QStringList storedA, storedB;
    for (const QStringList& row : Select("SELECT run, subject FROM runs ORDER BY run"))
        (row[1] == "A" ? storedA : storedB) << row[0];
    // Stored rows come in order of number and printed ones in order of recording, so equality also
    // shows that each writer's numbers rise.
    QCOMPARE(storedA, fromA);
    QCOMPARE(storedB, fromB);
    QCOMPARE(Select("SELECT count(*) FROM stimuli"), QList<QStringList>{{QString::number(2 * Runs * 3)}});
}

// Console B has the journal open when console A finds it damaged, sets it aside and
// starts a new one: B's next run goes into A's new journal, which stays where it is.
void TestJournal::consoleWhoseFileWasSetAsideReopens()
{
    RecordSome(60);
    QProcess b;
    // Stepwise, the writer prints "open" once it holds the journal and waits for a line on its
    // input before it records. That fixes the order of steps between the two consoles.
    b.start(JOURNAL_WRITER, {Path(), "B", "1", "--stepwise"});
    QCOMPARE(NextLine(b), QString("open"));
    // Overwrites the pages in place, so B's open handle and A's later one refer to the same
    // damaged file.
    TearPages(Path());
    const QByteArray damaged = ReadFile(Path());

    TJournal a(Path());
    TJournalRun first = Received(TestFrame());
    a.Record(first);
    QCOMPARE(first.Run, 1);
    QVERIFY(a.TakeNotice().contains("uszkodzony"));

    b.write("\n");
    QCOMPARE(NextLine(b), QString("2"));
    QVERIFY(b.waitForFinished(20000));
    QCOMPARE(b.exitCode(), 0);
    TJournalRun third = Received(TestFrame());
    a.Record(third);
    QCOMPARE(third.Run, 3);

    const QStringList aside = SetAside(FDir->path());
    // Compares the list with its own first entry, which demands exactly one. value(0) gives "" for
    // an empty list, so that case fails the comparison instead of reading past the end.
    QCOMPARE(aside, QStringList{aside.value(0)});
    QCOMPARE(ReadFile(FDir->filePath(aside[0])), damaged);
    QCOMPARE(Select("SELECT run, subject FROM runs ORDER BY run"),
             (QList<QStringList>{{"1", ""}, {"2", "B"}, {"3", ""}}));
}

// Four consoles meet one damaged journal at once: one of them sets it aside, all record
// into the one new journal, each run under its own number.
void TestJournal::consolesFindingOneDamageSetItAsideOnce()
{
    constexpr int Consoles = 4, Runs = 25;
    RecordSome(60);
    TearPages(Path());
    const QByteArray damaged = ReadFile(Path());
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < Consoles; ++i) {
        writers.push_back(std::make_unique<QProcess>());
        // All four are started before the first is waited for, so they meet the damage together.
        // Each records under a letter of its own, A to D.
        writers.back()->start(JOURNAL_WRITER, {Path(), QString(QChar('A' + i)), QString::number(Runs)});
    }
    QMap<QString, QStringList> printed;
    for (int i = 0; i < Consoles; ++i) {
        QProcess& writer = *writers[std::size_t(i)];
        QVERIFY(writer.waitForFinished(60000));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        printed[QString(QChar('A' + i))] =
            QString::fromLatin1(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    const QStringList aside = SetAside(FDir->path());
    QCOMPARE(aside, QStringList{aside.value(0)});
    QCOMPARE(ReadFile(FDir->filePath(aside[0])), damaged);
    QMap<QString, QStringList> stored;
    for (const QStringList& row : Select("SELECT run, subject FROM runs ORDER BY run"))
        stored[row[1]] << row[0];
    // Each console's stored numbers must equal what it printed, in order, so no run went into the
    // file set aside or into another new journal.
    QCOMPARE(stored, printed);
    QCOMPARE(Select("SELECT count(*) FROM runs"), QList<QStringList>{{QString::number(Consoles * Runs)}});
}

// A journal its owner made read-only takes no run; made writable again, it takes the
// next attempt of the same console. Root writes whatever the modes say, so under root
// the console runs as "nobody", the owner of the test's folder. Nobody may be unable to
// reach the build (a checkout in root's home, mode 0700) or root's temporary folder, so
// then the folder lies in /tmp and the console is a copy of the writer inside it.
void TestJournal::readOnlyJournalRecoversOnceWritable()
{
    const bool asNobody = ::geteuid() == 0;
    const passwd* nobody = asNobody ? ::getpwnam("nobody") : nullptr;
    if (asNobody && !nobody)
        QSKIP("running as root and there is no user nobody to drop to");
    QString program = JOURNAL_WRITER;
    if (asNobody) {
        FDir = std::make_unique<QTemporaryDir>("/tmp/velmora-journal-XXXXXX");
        QVERIFY(FDir->isValid());
        program = FDir->filePath("journal_writer");
        QVERIFY(QFile::copy(JOURNAL_WRITER, program));
        // The copy belongs to root, so others need the right to read and execute it.
        QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
    }
    RecordSome(1);
    QProcess writer;
    if (asNobody) {
        // getpwnam returns a pointer to static storage that a later lookup may overwrite, so the
        // numbers are copied out, and the child captures them by value.
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        // The folder changes hands as well as the journal, because SQLite creates its -wal and
        // -shm files next to the database.
        for (const QString& path : {FDir->path(), Path()})
            QVERIFY(::chown(QFile::encodeName(path).constData(), uid, gid) == 0);
        writer.setChildProcessModifier([uid, gid] {
            // Runs in the child between fork and exec. The order matters: once setuid has given up
            // root, the process may no longer change its groups. A failure ends the child through
            // _exit, which skips the exit handlers inherited from the parent.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(3);
        });
    }
    QVERIFY(::chmod(QFile::encodeName(Path()).constData(), 0444) == 0);
    writer.start(program, {Path(), "R", "1", "--stepwise"});
    QCOMPARE(NextLine(writer), QString("open"));
    writer.write("\n");
    const QString refused = NextLine(writer);
    QVERIFY2(refused.startsWith("failed: plik jest tylko do odczytu"), qPrintable(refused));

    QVERIFY(::chmod(QFile::encodeName(Path()).constData(), 0600) == 0);
    writer.write("\n");
    // Number 2 follows the run of RecordSome directly: the refused attempt used up no number.
    QCOMPARE(NextLine(writer), QString("2"));
    QVERIFY(writer.waitForFinished(20000));
    QCOMPARE(Select("SELECT run, subject FROM runs ORDER BY run"), (QList<QStringList>{{"1", ""}, {"2", "R"}}));
}

void TestJournal::killedRightAfterRecordingKeepsTheRun()
{
    QProcess writer;
    writer.start(JOURNAL_WRITER, {Path(), "K", "3", "--kill"});
    QVERIFY(writer.waitForFinished(30000));
    // The writer ends by a signal, so it never closes the journal. The numbers it printed before
    // that are the runs it had been told were recorded.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QString::fromLatin1(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"1", "2", "3"}));

    TJournal journal(Path());
    const std::vector<TJournalRun> runs = journal.Load(std::vector<qint64>{1, 2, 3});
    QCOMPARE(runs.size(), std::size_t(3));
    QCOMPARE(runs[2].Subject, QString("K"));
    QCOMPARE(runs[2].Results, DecodeFrame(TestFrame(3, {{0, 2}, {1, 2}, {0xFF, 0xFF}})));
    // What a killed process leaves beside the journal is taken up when it is next opened and does
    // not count as damage.
    QCOMPARE(journal.TakeNotice(), QString());
}

// Starts a QCoreApplication, so the tests need no display. Qt finds the test slots through the
// class's meta-object, so those defined further down run as well.
QTEST_GUILESS_MAIN(TestJournal)
namespace {

int Mode(const QString& path)
{
    // Keeps the permission bits alone. A path that cannot be read gives -1, which equals no
    // expected mode, so a missing file fails the comparison.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

}  // namespace

// Subject codes with results are personal data: whatever the umask, the user's journal
// folder, the journal and its companions are the user's alone, an existing journal is
// tightened, and a journal its owner made read-only is not made writable.
void TestJournal::journalIsTheUsersAlone_data()
{
    QTest::addColumn<int>("before");  // the journal's mode before the console opens it; 0: none yet
    QTest::addColumn<int>("after");
    QTest::newRow("new journal") << 0 << 0600;
    QTest::newRow("journal readable by all") << 0644 << 0600;
    QTest::newRow("journal writable by the group") << 0664 << 0600;
    // The rights of group and others are taken away, but the owner's missing write bit is not
    // added: 0444 becomes 0400 and not 0600.
    QTest::newRow("read-only journal") << 0444 << 0400;
}

void TestJournal::journalIsTheUsersAlone()
{
    QFETCH(int, before);
    QFETCH(int, after);
    // With umask 022 a file made with default rights would come out as 0644 and a folder as 0755,
    // so 0600 and 0700 below must have been set on purpose. The umask belongs to the whole
    // process, hence the guard that puts it back on each way out.
    const mode_t umaskBefore = ::umask(022);
    const auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
    const QString path = TJournal::DefaultPath();
    const QString folder = QFileInfo(path).absolutePath();
    // With the folder gone, the row for a new journal makes Open create it, and its mode below is
    // then the one the journal gave it.
    QDir(folder).removeRecursively();
    if (before) {
        // The temporary closes at the end of the statement, which brings the content into the main
        // file, so copying that one file copies the whole journal.
        TJournal(Path()).Open();  // a journal made in a folder of the test's
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(Path(), path));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
        // Wider than allowed on purpose, so the check for 0700 shows that an existing folder is
        // tightened too.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    }
    {
        TJournal journal(path);
        journal.Open();
        // The read-only journal takes no run, so the companions are not checked for it. For the
        // others the check has to happen while the journal is open, since SQLite removes both
        // files when the last connection closes.
        if (before != 0444) {
            TJournalRun run = Received(TestFrame(3, {{0, 40}, {0, 50}, {0, 60}}));
            journal.Record(run);
            QCOMPARE(Mode(path + "-wal"), 0600);
            QCOMPARE(Mode(path + "-shm"), 0600);
        }
        QCOMPARE(Mode(folder), 0700);
        QCOMPARE(Mode(path), after);
    }
    // A journal given another path leaves its folder as it is: it may be a shared one.
    TJournal elsewhere(Path());
    elsewhere.Open();
    QCOMPARE(Mode(FDir->path()), 0700);  // QTemporaryDir's own
    QCOMPARE(Mode(Path()), 0600);
    QDir(folder).removeRecursively();
}

#include "tst_journal.moc"

