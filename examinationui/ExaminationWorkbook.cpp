/*
 * Writes an examination as a workbook of two sheets: the first holds the facts, a table of runs, a
 * table of scores and the current conclusion one under another, the second every version of the
 * conclusion. Numbers and moments come from the examination and go into typed cells, so they can
 * be sorted and calculated with; ready wording comes from the sheet's texts. The helpers share one
 * row counter by reference, and each leaves it at the next free row.
 */
#include "ExaminationWorkbook.h"

#include "MeasuredRuns.h"
#include "Xlsx.h"

namespace {

using TStyle = TXlsxBook::TStyle;
using TSheet = TXlsxBook::TSheet;

void Line(TSheet& sheet, int& row, const QString& caption, const QString& value)
{
    sheet.Text(row, 0, caption, TStyle::Header);
    sheet.Text(row++, 1, value);
}

// A value in hundredths of the measure's unit, in that unit.
void MeasureCell(TSheet& sheet, int row, int column, TMeasure measure, long long hundredths)
{
    // A reaction time of 43 is written as 0.43 with the style for hundredths; for another measure
    // 1700 is written as 17 with the style for whole numbers.
    sheet.Number(row, column, double(hundredths) / 100.0, IsReactionTime(measure) ? TStyle::Hundredths : TStyle::Whole);
}

// The norm and validity are taken from texts by the run's index, so texts must have been made from
// this same examination, with its runs in the same order.
void RunRows(TSheet& sheet, int& row, const TExamination& examination, const TExaminationSheet& texts)
{
    sheet.Header(row++, {"Stacja", "Nr badania", "Data i godzina", "Operator", "Program", "Bodźce", "Tempo", "Ręka",
                         "Układ", "Czas", "Błędy", "Poprawne", "Średni czas reakcji [s]", "Norma", "Wiarygodność"});
    for (std::size_t i = 0; i < examination.Runs.size(); ++i) {
        const TJournalRun& run = examination.Runs[i];
        sheet.Text(row, 0, run.Station);
        sheet.Number(row, 1, double(run.Run), TStyle::Whole);
        sheet.Moment(row, 2, run.RecordedAt);
        sheet.Text(row, 3, run.Operator);
        // Without settings columns 4 to 8 stay blank, and without results 9 to 12 do: a zero there
        // would pass for a measured value.
        if (run.Settings) {
            sheet.Number(row, 4, run.Settings->Programme, TStyle::Whole);
            sheet.Number(row, 5, run.Settings->Stimuli, TStyle::Whole);
            if (const std::optional<int> tempo = run.UsedTempo())
                sheet.Number(row, 6, *tempo, TStyle::Whole);
            sheet.Text(row, 7, HandName(run.Settings->Hand));
            sheet.Text(row, 8, LayoutName(run.Settings->Layout));
        }
        if (run.Results) {
            sheet.Number(row, 9, run.Results->TotalTime, TStyle::Whole);
            sheet.Number(row, 10, run.Results->ErrorCount, TStyle::Whole);
            sheet.Number(row, 11, run.Results->CorrectCount, TStyle::Whole);
            if (const std::optional<long long> mean = MeasureValue(*run.Results, TMeasure::SredniCzas))
                MeasureCell(sheet, row, 12, TMeasure::SredniCzas, *mean);
        }
        sheet.Text(row, 13, texts.Runs[i].Norm);
        sheet.Text(row, 14, texts.Runs[i].Validity);
        ++row;
    }
}

// One row per measure of each scored run. The station and the run's number are repeated on every
// row, so a score can be traced to its run after sorting or filtering.
void ScoreRows(TSheet& sheet, int& row, const TExamination& examination)
{
    sheet.Header(row++, {"Stacja", "Nr badania", "Miara", "Nazwa", "Wartość", "Jednostka", "Sten", "Centyl", "Ocena",
                         "Norma", "Grupa normy"});
    for (const TJournalRun& run : examination.Runs) {
        if (!run.Scoring)
            continue;
        for (const TMeasureScore& score : run.Scoring->Scores) {
            sheet.Text(row, 0, run.Station);
            sheet.Number(row, 1, double(run.Run), TStyle::Whole);
            sheet.Text(row, 2, CaptionOf(score.Measure));
            sheet.Text(row, 3, MeasureFileName(score.Measure));
            // A missing raw value is said in words, while a missing sten or percentile leaves its
            // cell blank.
            if (score.Raw)
                MeasureCell(sheet, row, 4, score.Measure, *score.Raw);
            else
                sheet.Text(row, 4, "brak danych");
            sheet.Text(row, 5, MeasureUnit(score.Measure));
            if (score.Sten)
                sheet.Number(row, 6, *score.Sten, TStyle::Whole);
            if (score.Percentile)
                sheet.Number(row, 7, *score.Percentile, TStyle::Hundredths);
            sheet.Text(row, 8, WordOf(score));
            sheet.Text(row, 9, run.Scoring->NormTextOf(score));
            sheet.Text(row, 10, StratumText(score));
            ++row;
        }
    }
}

}  // namespace

QByteArray ExaminationWorkbook(const TExamination& examination, const TExaminationSheet& texts)
{
    TXlsxBook book;
    TSheet sheet = book.AddSheet("Karta badania");
    int row = 0;
    Line(sheet, row, "Pracownia", texts.Laboratory);
    for (const auto& [caption, value] : texts.About())
        Line(sheet, row, caption, value);
    Line(sheet, row, "Źródło", texts.Source);
    // Leaves an empty row between the blocks, here and below.
    ++row;
    RunRows(sheet, row, examination, texts);
    ++row;
    ScoreRows(sheet, row, examination);
    ++row;
    Line(sheet, row, "Wnioski", texts.Conclusion);
    // The caption above is written even without a conclusion; who wrote it, when and where follow
    // only when there is one.
    if (const TConclusion* conclusion = examination.Current()) {
        sheet.Text(row, 0, "Zapisano", TStyle::Header);
        sheet.Moment(row++, 1, conclusion->At);
        Line(sheet, row, "Operator", conclusion->Operator);
        Line(sheet, row, "Stacja", conclusion->Station);
    }
    // Widths hold for the whole sheet, so each has to suit the facts and both tables at once.
    // Columns 13 and 14 carry the norm and validity texts and are the widest.
    sheet.Width(0, 0, 18);
    sheet.Width(1, 1, 14);
    sheet.Width(2, 2, 22);
    sheet.Width(3, 12, 12);
    sheet.Width(13, 14, 30);

    TSheet trail = book.AddSheet("Wnioski");
    trail.Header(0, {"Data i godzina", "Operator", "Stacja", "Badanie", "Wnioski"});
    int line = 0;
    for (const TConclusion& conclusion : examination.Conclusions) {
        // Moved on before writing, because row 0 holds the header: the first conclusion goes to
        // row 1.
        ++line;
        trail.Moment(line, 0, conclusion.At);
        trail.Text(line, 1, conclusion.Operator);
        trail.Text(line, 2, conclusion.Station);
        // The run's station is a separate field from the conclusion's own station in column 2, so
        // both are given.
        trail.Text(line, 3, QString("%1 nr %2").arg(conclusion.RunStation).arg(conclusion.Run));
        trail.Text(line, 4, conclusion.Text);
    }
    trail.Width(0, 0, 19);
    trail.Width(1, 3, 14);
    trail.Width(4, 4, 80);
    return book.Close();
}
