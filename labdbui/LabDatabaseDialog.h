#pragma once

#include <QDialog>

#include "LabSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TLabWorker;

// "Baza laboratorium…": the address of the laboratory database and the station's name,
// a test of the connection that tells in Polish whether it works and why not, and the
// state of the forwarding. The test runs on the worker, so the window goes on meanwhile.
class TLabDatabaseDialog : public QDialog {
public:
    TLabDatabaseDialog(const TLabSettings& settings, TLabWorker& worker, QWidget* parent);

    // What the dialog holds; checked only by "Zapisz".
    TLabSettings Settings() const;
    void ShowStatus(const QString& text);

    QLineEdit* Address;
    QLabel* AddressNote;
    QLineEdit* Station;
    QPushButton* ButtonSprawdz;
    QLabel* Result;
    QLabel* Status;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonAnuluj;

private:
    void SprawdzClick();
    void ZapiszClick();
    void ShowResult(const QString& text, bool good);

    TLabSettings FSettings;
    TLabWorker& FWorker;
    // Only the latest test's outcome is shown.
    int FTests = 0;
};
