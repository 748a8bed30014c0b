/*
 * Before each test a fresh temporary journal is filled with the same three runs: a complete one,
 * one whose texts and times are awkward, and a damaged one without results. A test takes runs from
 * that journal, sometimes adds scores to them in memory, builds one kind of workbook as bytes and
 * passes them through Read(), which saves them to a file and gives back its sheets as JSON. The
 * checks then index that JSON by sheet, row, column and cell field, so row[3][1] is the value in
 * the fourth column. Many expected numbers follow from the order and content of the recorded runs,
 * so a change to init() reaches every test.
 */
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "GroupSummary.h"
#include "Journal.h"
#include "JournalMeasuredRuns.h"
#include "RunStatistics.h"
#include "TestRuns.h"
#include "TestWorkbook.h"
#include "Workbooks.h"

// The workbooks read back as a spreadsheet reads them (openpyxl) and compared with the
// journal: numbers as numbers with their formats, moments as dates, Polish text intact,
// text that looks like a formula still text.
class TestWorkbooks : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() by its name before each test function, so nothing one test does to the
    // journal reaches the next.
    void init();
    void runWorkbook();
    void runsWorkbook();
    void progressWorkbook();
    void summaryWorkbook();

private:
    // The workbook's sheets by name, each a list of rows of cells [type, value, format].
    QJsonArray Read(const QByteArray& workbook);
    std::vector<TJournalRun> Runs();

    std::unique_ptr<QTemporaryDir> FDir;
    // Declared after FDir and so destroyed before it: the journal goes before the directory that
    // holds its file is removed.
    std::unique_ptr<TJournal> FJournal;
};

namespace {

// The row whose first cell is caption.
QJsonArray RowOf(const QJsonArray& rows, const QString& caption)
{
    // The first match wins. A row without a first cell yields an undefined value, which equals no
    // caption.
    for (const QJsonValue& row : rows)
        if (row[0][1] == caption)
            return row.toArray();
    return {};
}

QStringList Texts(const QJsonArray& row)
{
    QStringList texts;
    // Through QVariant, because QJsonValue::toString() gives an empty string for a number: the run
    // number 2 becomes "2" here, and an empty cell becomes "".
    for (const QJsonValue& cell : row)
        texts << cell[1].toVariant().toString();
    return texts;
}

// The cell holds the measure's value in its unit, as a number in the measure's format,
// or is empty for brak danych.
void CheckMeasure(const QJsonValue& cell, TMeasure measure, const std::optional<long long>& value)
{
    // A QCOMPARE that fails in here returns from this function only; the failure is recorded, but
    // the calling test goes on to its next measure.
    if (!value) {
        QCOMPARE(cell[0].toString(), QString(""));
        return;
    }
    QCOMPARE(cell[0].toString(), QString("n"));
    // Measures are held in hundredths, counts too: 47 is written as 0.47 and 200 as 2. Rounding is
    // needed since the product may fall just short, as 0.29 * 100 does in binary floating point.
    QCOMPARE(std::llround(cell[1].toDouble() * 100), *value);
    QCOMPARE(cell[2].toString(), IsReactionTime(measure) ? QString("0.00") : QString("0"));
}

}  // namespace

// The order of the Record calls matters: the tests load the runs as 1, 2 and 3 and expect the
// complete, the formula and the damaged run under those numbers.
void TestWorkbooks::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    FJournal = std::make_unique<TJournal>(FDir->filePath("wyniki.sqlite"));
    TJournalRun polish = TestRun(TestRunPlan().Subject("Żółć-1").Operator("Łucja Gęś"));
    polish.Facts = {67, TSex::Female, "kandydaci na kierowców"};
    FJournal->Record(polish);
    FJournal->AttachNote(polish.Run, "=SUMA(A1) — uważny, „spokojny”", "Łucja Gęś");
    // The -1 is a stimulus without a time; it must come out as an empty cell, not as a number. The
    // subject "=1+1" would be evaluated if it were written as a formula.
    TJournalRun formula = TestRun(TestRunPlan()
                                      .Subject("=1+1")
                                      .Settings(TestSettings(2, 73))
                                      .At(QDateTime(QDate(2025, 4, 2), QTime(14, 5, 7)))
                                      .Times({38, -1, 51, 47}));
    FJournal->Record(formula);
    // Has a subject and a station but no results, so it gets a row in the list of runs, yet no
    // stimuli and no place in the group summary.
    TJournalRun damaged = TJournalRun::DamagedReception("\x01\x02\x03");
    damaged.Subject = "K-9";
    damaged.Station = "stacja-1";
    FJournal->Record(damaged);
}

std::vector<TJournalRun> TestWorkbooks::Runs()
{
    // The tests pair runs[i] with row i + 1 of a sheet, so they count on this order.
    return FJournal->Load(std::vector<qint64>{1, 2, 3});
}

QJsonArray TestWorkbooks::Read(const QByteArray& workbook)
{
    const QString path = FDir->filePath("skoroszyt.xlsx");
    QFile file(path);
    // A failed or short write gives an empty array. Each caller compares the sheet names straight
    // after Read(), before it looks into a sheet.
    if (!file.open(QIODevice::WriteOnly) || file.write(workbook) != workbook.size())
        return {};
    // Closed before the reading, as QFile may still hold the last bytes in its buffer while
    // ReadWorkbook opens the file by its path.
    file.close();
    return ReadWorkbook(path);
}

void TestWorkbooks::runWorkbook()
{
    TJournalRun run = Runs().front();
    TRunScoring scoring;
    scoring.NormSet = "Kierowcy kat. C 2019";
    scoring.Version = 2;
    scoring.ScoredAt = QDateTime(QDate(2025, 3, 14), QTime(9, 30, 0));
    scoring.Operator = "Łucja Gęś";
    // Two measures are scored and the rest are not, which covers three cases: a sten with its
    // stratum, a value outside the table, and no score at all. The scoring is set on the loaded
    // run only and never recorded.
    scoring.Scores = {{TMeasure::SredniCzas, 82, TScoreOutcome::Scored, 6, 62.5, 0, "55–64 lata, K"},
                      {TMeasure::Bledy, 10700, TScoreOutcome::OutsideTable, std::nullopt, std::nullopt, 0}};
    run.Scoring = scoring;
    const QJsonArray book = Read(RunWorkbook(run));
    QCOMPARE(WorkbookSheetNames(book), (QStringList{"Wynik", "Bodźce"}));
    const QJsonArray result = WorkbookSheet(book, "Wynik");
    QCOMPARE(RowOf(result, "Badany")[1][1].toString(), QString("Żółć-1"));
    QCOMPARE(RowOf(result, "Operator")[1][1].toString(), QString("Łucja Gęś"));
    QCOMPARE(RowOf(result, "Wiek")[1].toArray(), (QJsonArray{"n", 67, "0"}));
    QCOMPARE(RowOf(result, "Płeć")[1][1].toString(), QString("K"));
    QCOMPARE(RowOf(result, "Grupa")[1][1].toString(), QString("kandydaci na kierowców"));
    QCOMPARE(RowOf(result, "Uwaga")[1].toArray(), (QJsonArray{"s", "=SUMA(A1) — uważny, „spokojny”", "General"}));
    QCOMPARE(RowOf(result, "Nr badania")[1][1].toDouble(), 1.0);
    const QJsonArray moment = RowOf(result, "Data i godzina")[1].toArray();
    QCOMPARE(moment[0].toString(), QString("d"));
    QCOMPARE(moment[1].toString(), QString("2025-03-14T09:26:53"));
    QCOMPARE(RowOf(result, "Normy")[1][1].toString(), scoring.NormText());
    QCOMPARE(RowOf(result, "Oceniono")[1][1].toString(), QString("2025-03-14T09:30:00"));
    for (const TMeasure measure : AllMeasures) {
        // Found by caption, so the order of the measures' rows is not checked.
        const QJsonArray row = RowOf(result, QString::fromUtf8(MeasureCaption(measure).data()));
        QCOMPARE(row[1][1].toString(), QString::fromUtf8(MeasureName(measure).data()));
        CheckMeasure(row[2], measure, MeasureValue(*run.Results, measure));
        // The stratum follows a colon only where the score has one; the score outside the table
        // names just the norms and their version.
        QCOMPARE(row[7][1].toString(), measure == TMeasure::SredniCzas ? QString("Kierowcy kat. C 2019, wersja 2: 55–64 lata, K")
                                       : measure == TMeasure::Bledy    ? QString("Kierowcy kat. C 2019, wersja 2")
                                                                       : QString());
        // The default of -1 tells an empty cell from a written 0.
        QCOMPARE(row[4][1].toInt(-1), measure == TMeasure::SredniCzas ? 6 : -1);
        QCOMPARE(row[5][1].toDouble(-1), measure == TMeasure::SredniCzas ? 62.5 : -1);
        QCOMPARE(row[6][1].toString(), measure == TMeasure::SredniCzas ? QString("przeciętny")
                                       : measure == TMeasure::Bledy    ? QString("poza tabelą")
                                                                       : QString());
    }

    const QJsonArray stimuli = WorkbookSheet(book, "Bodźce");
    QCOMPARE(Texts(stimuli[0].toArray()), (QStringList{"NR", "CZAS [s]"}));
    QCOMPARE(stimuli.size(), qsizetype(run.Results->Times.size()) + 1);
    for (qsizetype i = 1; i < stimuli.size(); ++i) {
        QCOMPARE(stimuli[i][0][1].toInt(), int(i));
        const std::optional<int> time = StimulusHundredths(run.Results->Times[std::size_t(i - 1)]);
        // Holds only while every stimulus of run 1 has a time: an empty cell reads as 0, whereas a
        // missing time would expect -1.
        QCOMPARE(std::llround(stimuli[i][1][1].toDouble() * 100), time.value_or(-1));
        QCOMPARE(stimuli[i][1][2].toString(), QString("0.00"));
    }
}

void TestWorkbooks::runsWorkbook()
{
    std::vector<TJournalRun> runs = Runs();
    runs[1].Scoring = TRunScoring();
    // Only run 2 is scored, and only for one measure.
    runs[1].Scoring->Scores = {{TMeasure::Bledy, 10700, TScoreOutcome::Scored, 2, 4.0, 30, "od 65 lat, M"}};
    const QJsonArray book = Read(RunsWorkbook(runs));
    QCOMPARE(WorkbookSheetNames(book), (QStringList{"Wyniki", "Bodźce"}));
    const QJsonArray rows = WorkbookSheet(book, "Wyniki");
    // Columns 0–13 describe the run, 14–22 hold the nine measures, 23–31 their stens, 32–40 their
    // strata, and 41–42 close the row. The offsets 9, 18 and 27 after 14 step over these blocks:
    // Bledy, second in each, has its sten in column 24 and its stratum in column 33.
    QStringList header = Texts(rows[0].toArray());
    QCOMPARE(header.mid(0, 14), (QStringList{"station", "run", "recorded_at", "subject", "original_subject", "age",
                                             "sex", "subject_group", "operator", "programme", "tempo", "stimuli",
                                             "status", "note"}));
    QCOMPARE(header[14], QString("czas"));
    QCOMPARE(header[14 + 9], QString("czas_sten"));
    // Where each sten comes from, after them.
    QCOMPARE(header.mid(14 + 18, 9), (QStringList{"czas_stratum", "bledy_stratum", "poprawne_stratum",
                                              "sredni_czas_stratum", "mediana_czasu_stratum", "odchylenie_czasu_stratum",
                                              "najdluzszy_czas_stratum", "najkrotszy_czas_stratum", "pominiete_stratum"}));
    // Whether each run can be trusted, at the very end.
    QCOMPARE(header.mid(14 + 27, 2), (QStringList{"doubtful", "reasons"}));
    QCOMPARE(rows.size(), qsizetype(4));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const QJsonArray row = rows[qsizetype(i) + 1].toArray();
        QCOMPARE(row[0][1].toString(), runs[i].Station);
        QCOMPARE(row[1][1].toInteger(), runs[i].Run);
        QCOMPARE(row[2][0].toString(), QString("d"));
        // The cell carries a local time without a zone, so the journal's moment is converted
        // before the comparison.
        QCOMPARE(QDateTime::fromString(row[2][1].toString(), Qt::ISODate), runs[i].RecordedAt.toLocalTime());
        QCOMPARE(row[3].toArray(), (QJsonArray{"s", runs[i].Subject, "General"}));
        QCOMPARE(row[12][1].toString(), runs[i].Status());
        for (const TMeasure measure : AllMeasures)
            CheckMeasure(row[14 + int(measure)], measure,
                         runs[i].Results ? MeasureValue(*runs[i].Results, measure) : std::nullopt);
    }
    // Text a spreadsheet would take for a formula stays text.
    QCOMPARE(rows[2][3][1].toString(), QString("=1+1"));
    QCOMPARE(rows[1][13][1].toString(), QString("=SUMA(A1) — uważny, „spokojny”"));
    // The age a number, the sex and the group text; nothing for a run without them.
    QCOMPARE(rows[1][5].toArray(), (QJsonArray{"n", 67, "0"}));
    QCOMPARE(Texts(rows[1].toArray()).mid(6, 2), (QStringList{"K", "kandydaci na kierowców"}));
    QCOMPARE(Texts(rows[2].toArray()).mid(5, 3), QStringList(3, QString()));
    QCOMPARE(rows[2][9][1].toInt(), 2);
    QCOMPARE(rows[2][10][0].toString(), QString(""));  // PR 2 keeps no tempo
    QCOMPARE(rows[2][14 + 9 + int(TMeasure::Bledy)][1].toInt(), 2);
    QCOMPARE(rows[2][14 + 18 + int(TMeasure::Bledy)][1].toString(), QString("od 65 lat, M"));

    const QJsonArray stimuli = WorkbookSheet(book, "Bodźce");
    QCOMPARE(Texts(stimuli[0].toArray()), (QStringList{"station", "run", "number", "time_s"}));
    // The header, three stimuli of run 1 and four of run 2. Row 5 is thus run 2's second stimulus,
    // the one without a time, and row 7 its fourth, 47 hundredths.
    QCOMPARE(stimuli.size(), qsizetype(1 + 3 + 4));
    QCOMPARE(Texts(stimuli[5].toArray()), (QStringList{"stacja-1", "2", "2", ""}));
    QCOMPARE(stimuli[7][3][1].toDouble(), 0.47);
}

void TestWorkbooks::progressWorkbook()
{
    // Asked for in lower case, Polish letters included, while the journal has "Żółć-1": the search
    // must ignore case, and the sheet must keep the recorded spelling.
    const std::vector<TMeasuredRun> runs = SubjectRuns(*FJournal, "żółć-1");
    const QJsonArray book = Read(ProgressWorkbook({{"Badany", "Żółć-1"}, {"Miara", "Średni czas reakcji"}}, runs));
    QCOMPARE(WorkbookSheetNames(book), QStringList{"Przebieg"});
    const QJsonArray rows = WorkbookSheet(book, "Przebieg");
    QCOMPARE(Texts(rows[0].toArray()).mid(0, 2), (QStringList{"Badany", "Żółć-1"}));
    QCOMPARE(Texts(rows[3].toArray())[0], QString("station"));
    // Two caption rows, one row between, the header in row 3 and the subject's single run in row
    // 4.
    QCOMPARE(rows.size(), qsizetype(5));
    QCOMPARE(rows[4][3][1].toString(), QString("Żółć-1"));
}

void TestWorkbooks::summaryWorkbook()
{
    std::vector<TMeasuredRun> runs = GroupRuns(*FJournal, {});
    // The damaged run is left out, which also lets the means and medians below be dereferenced.
    QCOMPARE(runs.size(), std::size_t(2));
    runs[0].Stens[std::size_t(TMeasure::Czas)] = 4;
    runs[1].Stens[std::size_t(TMeasure::Czas)] = 4;
    // The expected figures come from the same runs the workbook is given, so this checks how they
    // are written, not the statistics themselves.
    const TGroupSummary summary = SummariseRuns(runs);
    const QJsonArray book = Read(SummaryWorkbook({{"Okres", "cały"}}, runs));
    QCOMPARE(WorkbookSheetNames(book), (QStringList{"Zestawienie", "Badania"}));
    const QJsonArray rows = WorkbookSheet(book, "Zestawienie");
    QCOMPARE(Texts(rows[2].toArray()).mid(0, 12),
             (QStringList{"Miara", "Nazwa", "Jednostka", "N", "brak danych", "średnia", "odchylenie standardowe",
                          "kwartyl dolny", "mediana", "kwartyl górny", "minimum", "maksimum"}));
    for (const TMeasure measure : AllMeasures) {
        const QJsonArray row = RowOf(rows, QString::fromUtf8(MeasureCaption(measure).data()));
        const TGroupStatistics& statistics = summary.Of(measure).Statistics;
        QCOMPARE(row[3][1].toInt(), int(statistics.N));
        QCOMPARE(row[4][1].toInt(), int(statistics.Missing));
        QCOMPARE(row[5][1].toDouble(), *statistics.Mean / 100.0);
        QCOMPARE(row[5][2].toString(), QString("0.00"));
        QCOMPARE(row[8][1].toDouble(), *statistics.Median / 100.0);
        QCOMPARE(std::llround(row[10][1].toDouble() * 100), *statistics.Min);
        // After the 12 statistics columns come the counts for stens 1 to 10, in columns 12–21, so
        // sten 4 is 12 + 3. Column 22 counts the runs without a sten: none for Czas, both for the
        // other measures.
        QCOMPARE(row[12 + 3][1].toInt(), measure == TMeasure::Czas ? 2 : 0);
        QCOMPARE(row[22][1].toInt(), measure == TMeasure::Czas ? 0 : 2);
    }
    QCOMPARE(WorkbookSheet(book, "Badania").size(), qsizetype(3));
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestWorkbooks)
#include "tst_workbooks.moc"
