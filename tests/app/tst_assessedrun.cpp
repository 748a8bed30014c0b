#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "AppTestMain.h"
#include "FormControl.h"
#include "HistoryModel.h"
#include "Journal.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "ResultsCsv.h"
#include "RunAssessment.h"
#include "RunReport.h"
#include "RunValidityGroup.h"
#include "RunWindow.h"
#include "Session.h"
#include "SubjectField.h"
#include "SqlRows.h"
#include "TestLabServer.h"
#include "TestPatience.h"
#include "TestSpawn.h"
#include "ThresholdsDialog.h"
#include "UnitForm.h"
#include "WindowAssessment.h"
#include "WindowJournal.h"
#include "WindowThresholds.h"

// A whole run as a laboratory makes it: the administrator deploys the norms as a Polish
// Excel saves them, from the command line; the operator runs a subject against the
// simulated apparatus; its stens are in the run window, the report, the CSV and in
// run_scores of the journal and of the laboratory database (scripts/with-postgres), and
// the laboratory's own norms come from the laboratory database; the run, with
// anticipations, is doubtful by the laboratory's thresholds, and says why everywhere.
class TestAssessedRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void runAgainstTheSimulatorIsScoredEverywhere();

private:
    QTemporaryDir FFolder;
    pid_t FSimulator = -1;
};

namespace {

const QString SetName = "Kierowcy kat. C – Łódź 2019";

QList<QStringList> Select(const QString& driver, const QString& sql, const QVariantList& values)
{
    QList<QStringList> rows;
    {
        QSqlDatabase database = driver == "QPSQL" ? TestLabServer::Connect("assessed-lab")
                                                  : QSqlDatabase::addDatabase("QSQLITE", "assessed-journal");
        if (driver != "QPSQL") {
            database.setDatabaseName(TJournal::DefaultPath());
            database.open();
        }
        QSqlQuery query(database);
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        query.exec();
        rows = TextRows(query);
    }
    QSqlDatabase::removeDatabase(driver == "QPSQL" ? "assessed-lab" : "assessed-journal");
    return rows;
}

// Spawned, not forked, as every child of a test that runs threads (TestSpawn.h); what
// it prints goes to the file.
pid_t SpawnPrinting(const QString& program, const QStringList& arguments, const QString& printed)
{
    const int output = ::open(QFile::encodeName(printed).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t child = SpawnWith(program, arguments, -1, output);
    if (output >= 0)
        ::close(output);
    return child;
}

QString Poppler(const QTemporaryDir& folder, const QString& tool, const QStringList& arguments)
{
    const QString printed = folder.filePath(tool + ".txt");
    WaitFor(SpawnPrinting(QStandardPaths::findExecutable(tool), arguments, printed), 30000);
    QFile file(printed);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

void TestAssessedRun::initTestCase()
{
    QVERIFY2(TestLabServer::IsThere(), "run through scripts/with-postgres, which starts the server");
    QFile::remove(TJournal::DefaultPath());
    {
        const QSqlDatabase owner = TestLabServer::Connect("owner");
        QVERIFY(TestLabServer::MakeEmpty(owner));
    }
    QSqlDatabase::removeDatabase("owner");

    const QString log = FFolder.filePath("velmora-sim.log");
    // Two anticipations in every run: a doubtful run where the laboratory says two are
    // enough.
    FSimulator = SpawnPrinting(VELMORA_SIM, {"--seed", "24", "--speed-up", "0", "--anticipations", "2"}, log);
    QVERIFY(FSimulator > 0);
    QString ports;
    QElapsedTimer waited;
    waited.start();
    while (ports.isEmpty() && !waited.hasExpired(Patience)) {
        QThread::msleep(50);
        QFile printed(log);
        if (printed.open(QIODevice::ReadOnly))
            for (const QByteArray& line : printed.readAll().split('\n'))
                if (line.startsWith("VELMORA_PORTS="))
                    ports = QString::fromUtf8(line.mid(int(qstrlen("VELMORA_PORTS="))));
    }
    QVERIFY2(!ports.isEmpty(), "the simulator did not start");
    qputenv("VELMORA_PORTS", ports.toUtf8());
    qputenv("VELMORA_DATABASE", TestLabServer::Uri().toUtf8());
}

void TestAssessedRun::cleanupTestCase()
{
    if (FSimulator > 0) {
        kill(FSimulator, SIGTERM);
        WaitFor(FSimulator, 10000);
    }
    qunsetenv("VELMORA_PORTS");
    qunsetenv("VELMORA_DATABASE");
}

void TestAssessedRun::runAgainstTheSimulatorIsScoredEverywhere()
{
    const pid_t deploy =
        Spawn(VELMORA_PROGRAM, {"--import-norms", QFINDTESTDATA("../assessment/data/normy-excel-windows-1250.csv")});
    QCOMPARE(WaitFor(deploy, 30000), 0);

    // The laboratory's owner sets its thresholds once the tables are there.
    {
        TLabDatabase laboratory(TLabAddress::Parse(TestLabServer::Uri()));
        laboratory.Open();
    }
    QCOMPARE(Select("QPSQL",
                    "INSERT INTO laboratory_settings (name, value) VALUES ('validity_doubtful_anticipations', '2')", {}),
             QList<QStringList>{});

    TForm1 form{QStringList{}};
    form.show();
    // The station judges with the laboratory's thresholds as soon as its forwarder has
    // read them, and "Progi wiarygodności…" shows them.
    QTRY_COMPARE_WITH_TIMEOUT(form.Session().Thresholds().DoubtfulAnticipations, 2, 30000);
    form.Thresholds().ActionProgi->trigger();
    TThresholdsDialog* thresholds = form.Thresholds().Dialog();
    QVERIFY(thresholds);
    QTRY_VERIFY_WITH_TIMEOUT(thresholds->ButtonZapisz->isEnabled(), 30000);
    QCOMPARE(thresholds->DoubtfulAnticipations->value(), 2);
    QVERIFY2(thresholds->Where->text().startsWith("Progi pracowni"), qPrintable(thresholds->Where->text()));
    thresholds->reject();

    const auto button = [&](const char* name) { return FormControl<QPushButton>(form, name); };
    QTRY_VERIFY_WITH_TIMEOUT(button("ButtonStart")->isEnabled(), Patience);
    FormControl<QRadioButton>(form, "RB_PR1")->setChecked(true);
    FormControl<QRadioButton>(form, "RB_TEMP30")->setChecked(true);
    FormControl<QRadioButton>(form, "RB_BODZ49")->setChecked(true);
    form.Journal().Subject->Edit->setText("K-001");
    button("ButtonPrzeslij")->click();
    button("ButtonStart")->click();
    QTRY_VERIFY_WITH_TIMEOUT(form.Session().ShownRun() && form.Session().ShownRun()->Scoring, 60000);
    const TJournalRun shown = *form.Session().ShownRun();
    QCOMPARE(shown.Scoring->NormSet, SetName);
    const TMeasureScore* mean = shown.Scoring->Of(TMeasure::SredniCzas);
    QVERIFY(mean && mean->Outcome == TScoreOutcome::Scored && mean->Sten);
    const QString sten = QString::number(*mean->Sten);
    // Judged as it was recorded, with the laboratory's thresholds.
    const QString anticipated = "2 antycypacje (bodźce 17, 33) – próg: 2 odpowiedzi szybsze niż 0,10 s";
    QVERIFY(shown.Validity && shown.Validity->Doubtful());
    QCOMPARE(shown.Validity->Thresholds.DoubtfulAnticipations, 2);
    QCOMPARE(ReasonsOf(*shown.Validity).value(0), anticipated);

    // The run window of the history.
    form.Journal().ShowRecorded(shown.Run);
    auto* window = form.findChild<TRunWindow*>("RunWindow");
    QVERIFY(window);
    const QTableWidget* scores = window->Ocena->Scores;
    QCOMPARE(scores->rowCount(), 2);
    QCOMPARE(scores->item(1, TRunAssessment::Measure)->text(), QString("Średni czas reakcji"));
    QCOMPARE(scores->item(1, TRunAssessment::Sten)->text(), sten);
    QCOMPARE(scores->item(1, TRunAssessment::Norms)->text(), SetName + ", wersja 1");
    QCOMPARE(window->Wiarygodnosc->Verdict->text(), QString("wynik wątpliwy"));
    QVERIFY2(window->Wiarygodnosc->Reasons->text().startsWith("– " + anticipated),
             qPrintable(window->Wiarygodnosc->Reasons->text()));
    QCOMPARE(window->Wiarygodnosc->Anticipations->text(), QString("2 (bodźce 17, 33)"));
    // The history's mark.
    THistoryModel history;
    history.SetRows(form.Journal().Journal().History());
    QCOMPARE(history.index(0, THistoryModel::Doubt).data().toString(), QString("!"));
    QVERIFY(history.index(0, THistoryModel::Doubt).data(Qt::ToolTipRole).toString().contains(anticipated));

    // The report and the CSV.
    const QTemporaryDir& folder = FFolder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("raport.pdf"));
    PrintRunReport(printer, window->Run());
    const QString report = Poppler(folder, "pdftotext", {"-layout", folder.filePath("raport.pdf"), "-"});
    QVERIFY2(report.contains("Profil wyników") && report.contains(SetName + ", wersja 1"), qPrintable(report));
    QVERIFY2(report.contains(QRegularExpression("Średni czas reakcji\\s+[0-9,]+\\s+" + sten + "\\s")),
             qPrintable(report));
    QVERIFY2(report.contains("wynik wątpliwy") && report.simplified().contains("Wynik wątpliwy: " + anticipated),
             qPrintable(report));
    form.Journal().SaveResults(folder.filePath("wynik.csv"), std::vector<TJournalRun>{window->Run()},
                               TCsvLayout::PerRun);
    QFile csv(folder.filePath("wynik.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    const QStringList header = QString::fromUtf8(lines[0].mid(3)).trimmed().split(';');
    const QStringList values = QString::fromUtf8(lines[1]).trimmed().split(';');
    QCOMPARE(values.value(header.indexOf("norm_set")), SetName);
    QCOMPARE(values.value(header.indexOf("sredni_czas_sten")), sten);
    QCOMPARE(values.value(header.indexOf("doubtful")), QString("1"));
    QCOMPARE(values.value(header.indexOf("anticipation_stimuli")), QString("17, 33"));
    QVERIFY(values.value(header.indexOf("reasons")).startsWith(anticipated));

    // run_scores in the journal and, once forwarded, in the laboratory database.
    const QString scoresOfTheRun = "SELECT norm_set, norm_version, measure, sten, latest FROM run_scores"
                                   " WHERE station = ? AND run = ? ORDER BY measure";
    const QList<QStringList> journal = Select("QSQLITE", scoresOfTheRun, {shown.Station, shown.Run});
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[1], (QStringList{SetName, "1", "sredni_czas", sten, "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(Select("QPSQL", scoresOfTheRun, {shown.Station, shown.Run}).size(), 2, Patience);
    QCOMPARE(Select("QPSQL", scoresOfTheRun, {shown.Station, shown.Run})[1],
             (QStringList{SetName, "1", "sredni_czas", sten, "true"}));

    // run_validity in both stores.
    const QString validityOfTheRun = "SELECT anticipations, anticipation_stimuli, doubtful, doubtful_anticipations"
                                     " FROM run_validity WHERE station = ? AND run = ?";
    QCOMPARE(Select("QSQLITE", validityOfTheRun, {shown.Station, shown.Run}),
             (QList<QStringList>{{"2", "17, 33", "1", "2"}}));
    QTRY_COMPARE_WITH_TIMEOUT(Select("QPSQL", validityOfTheRun, {shown.Station, shown.Run}),
                              (QList<QStringList>{{"2", "17, 33", "true", "2"}}), 30000);

    // The board's row of the station: the result with its main measure's sten (PR 1's
    // correct answers), published once the run is scored.
    const TMeasureScore* correct = shown.Scoring->Of(TMeasure::Poprawne);
    QVERIFY(correct && correct->Sten);
    QTRY_COMPARE_WITH_TIMEOUT(Select("QPSQL", "SELECT measure, sten FROM station_states WHERE station = ?",
                                     {shown.Station}),
                              (QList<QStringList>{{"poprawne", QString::number(*correct->Sten)}}), Patience);

    // The laboratory's own norms, from the laboratory database, once the run is there.
    TScoringRequest request;
    request.Run = window->Run();
    request.Choice = {TNormChoice::TKind::Laboratory, {}};
    form.Assessment().Score(request);
    QTRY_VERIFY_WITH_TIMEOUT(window->Ocena->Norm->text().startsWith("Norma: normy pracowni (baza laboratorium)"),
                             Patience);
    // The laboratory's one subject is left out of their own group: there is none.
    QCOMPARE(window->Ocena->Scores->item(0, TRunAssessment::Word)->text(), QString("brak grupy"));
}

VELMORA_APP_TEST_MAIN(TestAssessedRun)
#include "tst_assessedrun.moc"
