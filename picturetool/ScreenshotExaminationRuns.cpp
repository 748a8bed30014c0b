/*
 * Plays an operator examining three people in turn and reports each scored run on stdout. Examine
 * fills in the subject's fields, starts the runs through the caller's function and waits for each
 * score; SaveSheet then opens the first person's sheet, writes a conclusion and prints it. The
 * steps share the window's session and fields, so they run strictly one after another, and the
 * first failure ends the sequence.
 */
#include "ScreenshotExaminationRuns.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>

#include "ExaminationReport.h"
#include "ExaminationWindow.h"
#include "RunScoring.h"
#include "RunValidity.h"
#include "ScreenshotSteps.h"
#include "Session.h"
#include "SubjectFactsFields.h"
#include "SubjectField.h"
#include "UnitForm.h"
#include "WindowExamination.h"
#include "WindowJournal.h"

namespace {

// One minute, the longest wait for a single run's score.
constexpr int ScoringMs = 60 * 1000;

// The age is text, as typed in the field, so an empty string stands for an age not given.
struct TPerson {
    QString Code;
    QString Age;
    int Sex;  // the index in "Płeć:": 0 none, 1 K, 2 M
    int Runs;
};

// The mean reaction time's score, as the run window's "Ocena" shows it, and whether the
// run can be trusted, with its reasons.
QString RunLine(const TJournalRun& run)
{
    QString line = QString("run %1 %2: ").arg(run.Run).arg(run.Subject);
    // Both a run without scoring and a scoring without this measure end as "bez oceny".
    const TMeasureScore* score = run.Scoring ? run.Scoring->Of(TMeasure::SredniCzas) : nullptr;
    if (!score)
        line += "bez oceny";
    else {
        line += CaptionOf(TMeasure::SredniCzas) + " " + RawText(*score);
        // Sten, word and stratum are each added only when present, so a raw value without norms
        // leaves no empty commas.
        if (!StenText(*score).isEmpty())
            line += ", sten " + StenText(*score);
        if (!WordOf(*score).isEmpty())
            line += ", " + WordOf(*score);
        if (!score->Stratum.empty())
            line += ", " + QString::fromStdString(score->Stratum);
    }
    if (run.Validity) {
        line += "; " + VerdictOf(*run.Validity);
        // Reasons follow the verdict only for a doubtful run.
        if (run.Validity->Doubtful())
            line += ": " + ReasonsOf(*run.Validity).join("; ");
    }
    return line;
}

bool Examine(TForm1& window, const TPerson& person, const std::function<bool(TForm1&)>& run)
{
    // The fields are filled before the first run and stay for all of this person's runs. The group
    // is emptied so that none is carried over from the previous person.
    window.Journal().Subject->Edit->setText(person.Code);
    TSubjectFactsFields& facts = *window.Journal().SubjectFacts;
    facts.EditWiek->setText(person.Age);
    facts.ComboPlec->setCurrentIndex(person.Sex);
    facts.ComboGrupa->setCurrentText(QString());
    QApplication::processEvents();
    // The shown run is checked rather than the index, so a run still shown from the previous
    // person is also cleared before the first run of the next.
    for (int i = 0; i < person.Runs; ++i) {
        // The operator's NOWY before every run after the first.
        if (window.Session().ShownRun())
            window.findChild<QPushButton*>("NOWY")->click();
        if (!run(window))
            return false;
        // The score may come after run() has returned, so both the shown run and its scoring are
        // awaited.
        if (!WaitUntil([&] { return window.Session().ShownRun() && window.Session().ShownRun()->Scoring; },
                       ScoringMs)) {
            QTextStream(stderr) << "the run of " << person.Code << " was not scored\n";
            return false;
        }
        QTextStream(stdout) << RunLine(*window.Session().ShownRun()) << "\n";
    }
    return true;
}

bool SaveSheet(TForm1& window, const QDir& folder, const QString& code)
{
    TExaminationWindow* sheet = window.Examination().ShowOfSubject(code);
    if (!sheet) {
        QTextStream(stderr) << "no sheet of " << code << "\n";
        return false;
    }
    sheet->Conclusion->setPlainText("Sprawność psychomotoryczna w normie dla wieku. Brak przeciwwskazań.");
    sheet->ButtonZapiszWnioski->click();
    QApplication::processEvents();
    // The sheet is read back after the click: an empty conclusion here means that saving did not
    // take, and nothing is printed.
    const TExaminationSheet texts = sheet->Sheet();
    if (texts.Conclusion.isEmpty()) {
        QTextStream(stderr) << "the sheet of " << code << " kept no conclusion\n";
        return false;
    }
    const QString file = folder.filePath("velmora-examination-day.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    PrintExaminationSheet(printer, texts);
    QTextStream(stdout) << "sheet " << texts.Subject << ": " << texts.Runs.size() << " runs, conclusion kept\n"
                        << file << "\n";
    sheet->close();
    return true;
}

}  // namespace

bool DoExaminationRuns(TForm1& window, const QDir& folder, const std::function<bool(TForm1&)>& run)
{
    // The sheet is made right after K-063's three runs, before other people are examined. The
    // fields of each person are code, age, sex index and number of runs: "B-000", "", 2, 1 is a
    // man without an age, examined once.
    return Examine(window, {"K-063", "63", 1, 3}, run) && SaveSheet(window, folder, "K-063") &&
           Examine(window, {"M-022", "22", 2, 1}, run) && Examine(window, {"B-000", "", 2, 1}, run);
}
