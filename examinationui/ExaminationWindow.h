#pragma once

#include <QWidget>

#include "Examination.h"
#include "ExaminationServices.h"
#include "SheetTexts.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Karta badania": one subject's runs of one day (at this station, or at every station
// of the laboratory) as one sheet: the laboratory's name, who was examined, a row per
// run, the profile of the scored runs, and the psychologist's conclusion, which is kept
// with who wrote it and when, each change after the earlier ones; printing, PDF and
// Excel. Closing it deletes it; a conclusion typed and not kept is asked about first.
class TExaminationWindow : public QWidget {
public:
    TExaminationWindow(const TExaminationServices& services, const TExaminationKey& key, QWidget* parent);

    const TExaminationKey& Key() const { return FExamination.Key; }
    const TExamination& Examination() const { return FExamination; }
    // The sheet as it prints.
    TExaminationSheet Sheet() const;
    // Reads the examination again; a conclusion being typed stays.
    void Reload();
    // The conclusion typed differs from the one kept.
    bool ConclusionChanged() const;
    // Keeps the conclusion typed; false when it could not be (the operator is told why).
    bool KeepConclusion();

    QLineEdit* Laboratory;
    QLabel* Facts;
    QTableWidget* Runs;
    QLabel* Profile;
    QPlainTextEdit* Conclusion;
    QLabel* ConclusionMade;
    QPushButton* ButtonZapiszWnioski;
    QPushButton* ButtonPoprzednie;
    QLabel* Shown;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonPdf;
    QPushButton* ButtonExcel;
    QPushButton* ButtonZamknij;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Loaded(int request, const TExamination& examination, const QString& problem);
    void Show();
    void FillRuns(const TExaminationSheet& sheet);
    void DrawProfile(const TExaminationSheet& sheet);
    void UpdateConclusionButtons();
    // Asks about a conclusion typed and not kept before it is printed or saved, or the
    // window closes; false when the operator gave up.
    bool ConclusionSettled(const QString& question);
    QString FileName(const QString& suffix) const;
    void LaboratoryEdited();
    void PoprzednieClick();
    void DrukujClick();
    void PdfClick();
    void ExcelClick();

    TExaminationServices FServices;
    TExamination FExamination;
    int FRequests = 0;
};
