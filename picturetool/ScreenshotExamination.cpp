/*
 * Drives the console's own windows to make two files for one subject: a picture of the examination
 * sheet and its printed PDF. The run is chosen from the journal, selected in the history and
 * opened as a sheet through the history's action. The laboratory's name and the conclusion are
 * then entered through the sheet's controls, so the picture and the print show the same content.
 */
#include "ScreenshotExamination.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextStream>

#include "ExaminationReport.h"
#include "ExaminationWindow.h"
#include "HistoryDialog.h"
#include "Journal.h"
#include "ScreenshotSteps.h"
#include "UnitForm.h"
#include "WindowJournal.h"

namespace {

const QString Subject = "K-017";

// A run of the subject's day with the most runs: the retest's.
qint64 RunOfTheRetestDay(TJournal& journal)
{
    // Days are local dates, so runs made around midnight UTC are grouped as the operator's
    // calendar has them. Damaged runs do not count.
    QMap<QDate, QList<qint64>> days;
    for (const THistoryRow& row : journal.History())
        if (row.Subject == Subject && !row.Damaged)
            days[row.RecordedAt.toLocalTime().date()] << row.Run;
    qint64 run = 0;
    qsizetype most = 0;
    // Only a larger count replaces the choice, so of equal days the earliest wins. With one run on
    // the first day and two on the next, the first listed run of the second day is returned; with
    // no runs the result is 0.
    for (const QList<qint64>& runs : days)
        if (runs.size() > most) {
            most = runs.size();
            run = runs.front();
        }
    return run;
}

}  // namespace

bool SaveExaminationPictures(TForm1& window, const QDir& folder)
{
    window.Journal().ActionHistoria->trigger();
    QApplication::processEvents();
    THistoryDialog* history = window.Journal().History();
    const qint64 run = RunOfTheRetestDay(window.Journal().Journal());
    // 0 stands for no run found and is caught before the history is asked to select it.
    if (!run || !history->SelectRun(run)) {
        QTextStream(stderr) << "the demonstration journal has no retest of " << Subject << "\n";
        return false;
    }
    history->ActionKarta->trigger();
    QApplication::processEvents();
    auto* sheet = window.findChild<TExaminationWindow*>("ExaminationWindow");
    if (!sheet)
        return false;
    sheet->Laboratory->setText("Pracownia Psychologii Transportu „Przykład”");
    // setText does not emit editingFinished, so it is emitted here as if the operator had left the
    // field.
    emit sheet->Laboratory->editingFinished();
    sheet->Conclusion->setPlainText("Sprawność psychomotoryczna w normie dla kierowców zawodowych; w powtórnym badaniu "
                                    "czas reakcji krótszy. Brak przeciwwskazań psychologicznych do pracy na "
                                    "stanowisku kierowcy.");
    sheet->ButtonZapiszWnioski->click();
    QApplication::processEvents();
    if (!Save(sheet, folder, "velmora-examination.png"))
        return false;
    const QString file = folder.filePath("velmora-examination.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // Sheet() is read after the conclusion was saved, so the print includes it.
    PrintExaminationSheet(printer, sheet->Sheet());
    QTextStream(stdout) << file << "\n";
    sheet->close();
    history->close();
    return true;
}
