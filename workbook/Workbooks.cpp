/*
 * Turns runs and their statistics into sheets, row by row from the top, and returns the finished
 * file's bytes. Each public function creates a book, fills its sheets through the shared row
 * writers and ends with Close(). Values arrive in hundredths of a unit and are divided just before
 * they are written. A missing figure mostly leaves its cell blank while the column still advances,
 * so cells stay under their captions. Headers and cells are written separately, so a column added
 * to one needs its match in the other.
 */
#include "Workbooks.h"

#include <functional>

#include "GroupSummary.h"
#include "MeasuredRuns.h"
#include "RunStatistics.h"
#include "SettingsText.h"
#include "SubjectFactsText.h"
#include "Xlsx.h"

namespace {

using TStyle = TXlsxBook::TStyle;
using TSheet = TXlsxBook::TSheet;

// Where the measures begin in a row per run.
constexpr int FirstMeasureColumn = 14;

// The length is passed along, so the caption needs no terminating zero.
QString Caption(TMeasure measure)
{
    return QString::fromUtf8(MeasureCaption(measure).data(), qsizetype(MeasureCaption(measure).size()));
}

// A value in hundredths of the measure's unit, in that unit: reaction times with two
// decimals, the others whole.
void MeasureCell(TSheet& sheet, int row, int column, TMeasure measure, double hundredths)
{
    // A reaction time of 53 becomes 0.53 and is shown with two decimals; a count held as 1200
    // becomes 12 and is shown whole.
    sheet.Number(row, column, hundredths / 100.0, IsReactionTime(measure) ? TStyle::Hundredths : TStyle::Whole);
}

void OptionalWhole(TSheet& sheet, int row, int column, const std::optional<int>& value)
{
    // An absent value leaves the cell blank, which keeps it apart from a real 0.
    if (value)
        sheet.Number(row, column, *value, TStyle::Whole);
}

// Returns the first row after the lines. Callers add one to it, which leaves a blank row before
// the table's header.
int WriteLines(TSheet& sheet, const TWorkbookLines& lines)
{
    int row = 0;
    for (const auto& [caption, value] : lines) {
        sheet.Text(row, 0, caption, TStyle::Header);
        sheet.Text(row, 1, value);
        ++row;
    }
    return row;
}

// Columns a sheet of runs has after the measures' stens: their names, and what writes a
// run's (the run's place in the runs given) from a column on.
struct TMoreColumns {
    // Write has to fill exactly these columns, in this order, from the column it is given; nothing
    // checks that the two agree.
    QStringList Names;
    std::function<void(TSheet& sheet, int row, int first, std::size_t run)> Write;
};

// From headerRow on: the header and a row per run, under Excel's filter.
void WriteRunRows(TSheet& sheet, int headerRow, std::span<const TMeasuredRun> runs, const TMoreColumns& more = {})
{
    // The cells written below by fixed column numbers have to match the order of
    // MeasuredRunHeader(). The header's length also sets the last column for the widths and the
    // filter.
    const QStringList header = MeasuredRunHeader() + more.Names;
    sheet.Header(headerRow, header);
    // Points at the last row written, so the first run lands just below the header, and with no
    // runs the filter covers the header alone.
    int row = headerRow;
    for (const TMeasuredRun& run : runs) {
        ++row;
        sheet.Text(row, 0, run.Station);
        // A run number of 0 means there is none to show, and the cell stays blank.
        if (run.Run)
            sheet.Number(row, 1, double(run.Run), TStyle::Whole);
        if (run.RecordedAt.isValid())
            sheet.Moment(row, 2, run.RecordedAt);
        sheet.Text(row, 3, run.Subject);
        // The original code is shown only for a corrected run, so a filled cell in this column
        // marks a correction.
        if (run.SubjectCorrected)
            sheet.Text(row, 4, run.OriginalSubject);
        OptionalWhole(sheet, row, 5, run.Facts.Age);
        sheet.Text(row, 6, SexText(run.Facts.Sex));
        sheet.Text(row, 7, QString::fromStdString(run.Facts.Group));
        sheet.Text(row, 8, run.Operator);
        OptionalWhole(sheet, row, 9, run.Programme);
        OptionalWhole(sheet, row, 10, run.Tempo);
        OptionalWhole(sheet, row, 11, run.Stimuli);
        sheet.Text(row, 12, run.Damaged ? "damaged" : "ok");
        sheet.Text(row, 13, run.Note);
        int column = FirstMeasureColumn;
        for (const TMeasure measure : AllMeasures) {
            if (const std::optional<long long>& value = run.Value(measure))
                MeasureCell(sheet, row, column, measure, double(*value));
            // Moves on even when the run lacks this measure; otherwise the later values would
            // slide under the wrong captions.
            ++column;
        }
        // The stens form a second block, in the same order of measures as the values before it.
        for (const TMeasure measure : AllMeasures)
            OptionalWhole(sheet, row, column++, run.Sten(measure));
        // Here column is the first one after the stens. The last argument turns the sheet row back
        // into the run's index: with the header in row 3, row 5 holds run 1, counted from 0.
        if (more.Write)
            more.Write(sheet, row, column, std::size_t(row - headerRow - 1));
    }
    sheet.Width(0, 0, 14);
    sheet.Width(2, 2, 19);
    sheet.Width(3, 4, 14);
    sheet.Width(7, 8, 14);
    sheet.Width(13, 13, 24);
    sheet.Width(FirstMeasureColumn, int(header.size()) - 1, 11);
    sheet.FreezeAndFilter(headerRow, row, int(header.size()) - 1);
}

// Writes from the given row on and does not report where it stopped; a caller that puts several
// runs on one sheet works out the next row itself. With named set, each row starts with the
// station and run number, which shifts the other columns by two.
void WriteStimuli(TSheet& sheet, int row, const TJournalRun& run, bool named)
{
    if (!run.Results)
        return;
    // Numbering starts again at 1 for each run.
    int number = 0;
    for (const TTimePair pair : run.Results->Times) {
        int column = 0;
        if (named) {
            sheet.Text(row, column++, run.Station);
            sheet.Number(row, column++, double(run.Run), TStyle::Whole);
        }
        sheet.Number(row, column++, ++number, TStyle::Whole);
        // A stimulus without a time still takes its row and number, so only the time cell stays
        // blank.
        if (const std::optional<int> time = StimulusHundredths(pair))
            sheet.Number(row, column, *time / 100.0, TStyle::Hundredths);
        ++row;
    }
}

// The CSV's columns of whether a run can be trusted (ValidityExportColumns), numbers as
// numbers; nothing for a run never judged.
void WriteValidityColumns(TSheet& sheet, int row, int column, const TJournalRun& run)
{
    // Blank cells therefore mean "not judged", while a 0 in the first column means judged and not
    // doubtful.
    if (!run.Validity)
        return;
    const TValidity& validity = run.Validity->Validity;
    sheet.Number(row, column, run.Validity->Doubtful() ? 1 : 0, TStyle::Whole);
    sheet.Text(row, column + 1, JoinedReasons(*run.Validity));
    // Each count is followed by the list of the stimuli it counts.
    sheet.Number(row, column + 2, double(validity.Anticipations.size()), TStyle::Whole);
    sheet.Text(row, column + 3, StimulusList(validity.Anticipations));
    sheet.Number(row, column + 4, double(validity.Lapses.size()), TStyle::Whole);
    sheet.Text(row, column + 5, StimulusList(validity.Lapses));
    if (validity.FirstThirdMean)
        sheet.Number(row, column + 6, *validity.FirstThirdMean / 100.0, TStyle::Hundredths);
    if (validity.LastThirdMean)
        sheet.Number(row, column + 7, *validity.LastThirdMean / 100.0, TStyle::Hundredths);
    // Held in tenths, unlike the means before it: 125 is written as 12.5 and shown as 12.50.
    if (validity.ChangeTenths)
        sheet.Number(row, column + 8, *validity.ChangeTenths / 10.0, TStyle::Hundredths);
}

// Whether the run can be trusted, a caption and its words a row.
void WriteValidity(TSheet& sheet, const TJournalRun& run, int& row)
{
    // Advances the caller's row, which is how RunWorkbook knows where its next block starts.
    const auto line = [&](const QString& caption, const QString& value) {
        sheet.Text(row, 0, caption, TStyle::Header);
        sheet.Text(row, 1, value);
        ++row;
    };
    if (!run.Validity) {
        line("Wiarygodność", "nie oceniono");
        return;
    }
    const TRunValidity& judged = *run.Validity;
    line("Wiarygodność", VerdictOf(judged));
    // One row per reason, so the length of this block varies and the rows after it cannot be fixed
    // numbers.
    for (const QString& reason : ReasonsOf(judged))
        line("Powód", reason);
    line("Antycypacje", AnticipationsText(judged.Validity));
    line("Zahamowania", LapsesText(judged.Validity));
    line("Pominięte bodźce", MissedText(judged.Validity));
    line("Przebieg", CourseOf(judged));
    line("Progi", ThresholdsText(judged.Thresholds));
}

void WriteIdentity(TSheet& sheet, const TJournalRun& run, int& row)
{
    const auto line = [&](const QString& caption, const QString& value) {
        sheet.Text(row, 0, caption, TStyle::Header);
        sheet.Text(row, 1, value);
        ++row;
    };
    line("Stacja", run.Station);
    sheet.Text(row, 0, "Nr badania", TStyle::Header);
    sheet.Number(row++, 1, double(run.Run), TStyle::Whole);
    sheet.Text(row, 0, "Data i godzina", TStyle::Header);
    sheet.Moment(row++, 1, run.RecordedAt);
    line("Badany", run.Subject);
    // An empty original code is spelled out in words, because an empty text would leave the cell
    // blank and hide that the run had no code.
    if (run.SubjectCorrected)
        line("Kod zapisany", run.OriginalSubject.isEmpty() ? QString("(bez kodu)") : run.OriginalSubject);
    sheet.Text(row, 0, "Wiek", TStyle::Header);
    // The row advances even without an age, so the caption stands beside a blank cell.
    OptionalWhole(sheet, row++, 1, run.Facts.Age);
    line("Płeć", SexText(run.Facts.Sex));
    line("Grupa", QString::fromStdString(run.Facts.Group));
    line("Operator", run.Operator);
    line("Ustawienia", SettingsText(run.Settings));
    line("Port", run.Port);
    line("Zapisał program", run.Software.isEmpty() ? QString() : "Velmora " + run.Software);
    line("Uwaga", run.Note);
}

}  // namespace

// The sheet is built downwards through one running row: identity, scoring if there is one,
// validity, a blank row, then the table of measures. Values come from the measured run and scores
// from the scoring, so an unscored run still shows its values.
QByteArray RunWorkbook(const TJournalRun& run)
{
    const std::optional<TRunScoring>& scoring = run.Scoring;
    TXlsxBook book;
    TSheet result = book.AddSheet("Wynik");
    int row = 0;
    WriteIdentity(result, run, row);
    if (scoring) {
        result.Text(row, 0, "Normy", TStyle::Header);
        result.Text(row++, 1, scoring->NormText());
        // Three cells share this row: the caption, the moment of scoring and who scored.
        result.Text(row, 0, "Oceniono", TStyle::Header);
        result.Moment(row, 1, scoring->ScoredAt);
        result.Text(row++, 2, scoring->Operator);
    }
    WriteValidity(result, run, row);
    ++row;
    result.Header(row++, {"Miara", "Nazwa", "Wartość", "Jednostka", "Sten", "Centyl", "Ocena", "Norma"});
    const TMeasuredRun measured = MeasuredRunOf(run);
    for (const TMeasure measure : AllMeasures) {
        result.Text(row, 0, Caption(measure));
        result.Text(row, 1, MeasureFileName(measure));
        // Here a missing value is said in words instead of leaving a blank cell.
        if (const std::optional<long long>& value = measured.Value(measure))
            MeasureCell(result, row, 2, measure, double(*value));
        else
            result.Text(row, 2, "brak danych");
        result.Text(row, 3, MeasureUnit(measure));
        // Null both for a run without scoring and for a measure that the scoring does not cover;
        // the score columns then stay blank.
        if (const TMeasureScore* score = scoring ? scoring->Of(measure) : nullptr) {
            OptionalWhole(result, row, 4, score->Sten);
            if (score->Percentile)
                result.Number(row, 5, *score->Percentile, TStyle::Hundredths);
            result.Text(row, 6, QString::fromStdString(ScoreWord(*score)));
            result.Text(row, 7, scoring->NormTextOf(*score));
        }
        ++row;
    }
    result.Width(0, 0, 26);
    result.Width(1, 1, 22);
    result.Width(2, 5, 12);
    result.Width(6, 6, 20);
    result.Width(7, 7, 40);

    TSheet stimuli = book.AddSheet("Bodźce");
    stimuli.Header(0, {"NR", "CZAS [s]"});
    WriteStimuli(stimuli, 1, run, false);
    stimuli.Width(1, 1, 10);
    return book.Close();
}

namespace {

// Where each sten comes from: the subjects of its table or group, a column per measure.
QStringList StrataColumns()
{
    // Same order of measures as WriteStrata, which fills the columns named here.
    QStringList names;
    for (const TMeasure measure : AllMeasures)
        names << MeasureFileName(measure) + "_stratum";
    return names;
}

void WriteStrata(TSheet& sheet, int row, int first, const TJournalRun& run)
{
    int column = first;
    for (const TMeasure measure : AllMeasures) {
        const TMeasureScore* score = run.Scoring ? run.Scoring->Of(measure) : nullptr;
        if (score && !score->Stratum.empty())
            sheet.Text(row, column, QString::fromStdString(score->Stratum));
        ++column;
    }
}

}  // namespace

QByteArray RunsWorkbook(std::span<const TJournalRun> runs)
{
    // Kept in the same order as runs: the index that WriteRunRows hands to the lambda below is
    // used to look up the original run.
    std::vector<TMeasuredRun> measured;
    for (const TJournalRun& run : runs)
        measured.push_back(MeasuredRunOf(run));
    TXlsxBook book;
    TSheet results = book.AddSheet("Wyniki");
    // The names are joined in the order in which the lambda writes: the strata take one column per
    // measure, so the validity columns start AllMeasures.size() further on. The lambda refers to
    // runs without copying them and is used only during the WriteRunRows call.
    TMoreColumns more{StrataColumns() + ValidityExportColumns(),
                      [&](TSheet& sheet, int row, int first, std::size_t run) {
                          WriteStrata(sheet, row, first, runs[run]);
                          WriteValidityColumns(sheet, row, first + int(AllMeasures.size()), runs[run]);
                      }};
    WriteRunRows(results, 0, measured, more);
    TSheet stimuli = book.AddSheet("Bodźce");
    stimuli.Header(0, {"station", "run", "number", "time_s"});
    int row = 1;
    for (const TJournalRun& run : runs) {
        WriteStimuli(stimuli, row, run, true);
        // Must advance by exactly the rows WriteStimuli wrote. Runs with 3, no and 2 stimuli take
        // rows 1 to 3, nothing, and 4 to 5; row ends at 6 and the filter at 5.
        row += run.Results ? int(run.Results->Times.size()) : 0;
    }
    stimuli.FreezeAndFilter(0, row - 1, 3);
    return book.Close();
}

QByteArray ProgressWorkbook(const TWorkbookLines& about, std::span<const TMeasuredRun> runs)
{
    TXlsxBook book;
    TSheet progress = book.AddSheet("Przebieg");
    // WriteLines runs first, as an argument: two lines fill rows 0 and 1, row 2 stays blank and
    // the table's header goes to row 3.
    WriteRunRows(progress, WriteLines(progress, about) + 1, runs);
    return book.Close();
}

QByteArray SummaryWorkbook(const TWorkbookLines& about, std::span<const TMeasuredRun> runs)
{
    const TGroupSummary summary = SummariseRuns(runs);
    TXlsxBook book;
    TSheet sheet = book.AddSheet("Zestawienie");
    int row = WriteLines(sheet, about) + 1;
    const QStringList header = SummaryHeader();
    sheet.Header(row++, header);
    for (const TMeasure measure : AllMeasures) {
        // One row per measure; the fixed columns here and the running ones below have to follow
        // the order of SummaryHeader().
        const TGroupSummary::TMeasureSummary& of = summary.Of(measure);
        const TGroupStatistics& statistics = of.Statistics;
        sheet.Text(row, 0, Caption(measure));
        sheet.Text(row, 1, MeasureFileName(measure));
        sheet.Text(row, 2, MeasureUnit(measure));
        sheet.Number(row, 3, double(statistics.N), TStyle::Whole);
        sheet.Number(row, 4, double(statistics.Missing), TStyle::Whole);
        int column = 5;
        // These figures get two decimals for each measure, even one counted whole, since a mean of
        // whole counts can be a fraction. They take columns 5 to 9.
        for (const std::optional<double>& figure : {statistics.Mean, statistics.StdDev, statistics.LowerQuartile,
                                                    statistics.Median, statistics.UpperQuartile}) {
            if (figure)
                sheet.Number(row, column, *figure / 100.0, TStyle::Hundredths);
            ++column;
        }
        // The extremes are values of actual runs, so they take the measure's own format.
        for (const std::optional<long long>& bound : {statistics.Min, statistics.Max}) {
            if (bound)
                MeasureCell(sheet, row, column, measure, double(*bound));
            ++column;
        }
        // One column per entry of Counts, then one for the runs that have no sten.
        for (const std::size_t count : of.Stens.Counts)
            sheet.Number(row, column++, double(count), TStyle::Whole);
        sheet.Number(row, column, double(of.Stens.Unscored), TStyle::Whole);
        ++row;
    }
    sheet.Width(0, 0, 26);
    sheet.Width(1, 2, 18);
    sheet.Width(3, int(header.size()) - 1, 11);

    TSheet rows = book.AddSheet("Badania");
    WriteRunRows(rows, 0, runs);
    return book.Close();
}
