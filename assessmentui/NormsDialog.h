#pragma once

#include <QDialog>
#include <functional>

#include "LabStrataEdit.h"
#include "NormChoices.h"
#include "StationIdentity.h"
#include "StoredNormSet.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TJournal;
class TPeriodEdit;

// What "Normy…" works with: the station's journal, who imports, where the laboratory's
// own norms come from, and what follows an import (the sets go to the laboratory).
struct TNormsContext {
    TJournal& Journal;
    std::function<TStationIdentity()> Identity;
    std::function<bool()> LaboratoryConfigured;
    std::function<void()> Imported;
    // The subjects of each stratum of the laboratory's own norms, where they come from.
    TLabStrataEdit::TCount StratumSizes;
};

// "Normy…": the norm sets of the journal, every version, the import of a norm file
// (asking first when a name is known: the file becomes its next version) and a template
// of one, and the station's norms for each configuration, a set or the laboratory's own
// norms, with the period and the strata those are made of. Choices count once saved.
class TNormsDialog : public QDialog {
public:
    enum TSetColumn { Name, Version, Imported, Station, Source, Rows, Coverage, Remarks, SetColumnCount };

    TNormsDialog(const TNormsContext& context, QWidget* parent);

    // Reads the sets again, keeping the choices shown.
    void Reload();
    // Imports the file as "Importuj z pliku…" does after its file dialog; the report
    // says what came of it. False when nothing was imported.
    bool Import(const QString& path);
    // Writes the template of a norm file as "Zapisz wzór pliku…" does after its file
    // dialog; the report says where. False when it could not be written.
    bool SaveTemplate(const QString& path);
    // The choices as the dialog holds them.
    TNormChoices Choices() const;

    QTableWidget* Sets;
    QPushButton* ButtonImportuj;
    QPushButton* ButtonWzor;
    QPlainTextEdit* Report;
    QTableWidget* Configurations;
    // The period of the laboratory's own norms.
    TPeriodEdit* Period;
    TLabStrataEdit* Strata;
    QLabel* GroupSource;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonZamknij;

private:
    void ShowSets();
    void ShowChoices(const TNormChoices& choices);
    void ShowReport(const QStringList& lines, bool failed);
    bool MayMakeNewVersions(const QStringList& names);
    void ImportujClick();
    void WzorClick();
    void ZapiszClick();

    TNormsContext FContext;
    std::vector<TStoredNormSet> FSets;
};
