#pragma once

#include <QDialog>

#include "LabEncryption.h"
#include "LabSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLabWorker;

// "Baza laboratorium…": the address of the laboratory database, the encryption of the
// connection, the station's name, a test of the connection that tells in Polish whether
// it works and why not, and the state of the forwarding. The test runs on the worker, so
// the window goes on meanwhile. New settings require TLS; an address kept from before is
// left as it is until the operator chooses otherwise.
class TLabDatabaseDialog : public QDialog {
public:
    TLabDatabaseDialog(const TLabSettings& settings, TLabWorker& worker, QWidget* parent);

    // What the dialog holds; checked only by "Zapisz".
    TLabSettings Settings() const;
    void ShowStatus(const QString& text);

    QLineEdit* Address;
    QLabel* AddressNote;
    QComboBox* Encryption;
    QLineEdit* CaFile;
    QPushButton* ButtonWybierzCa;
    QLabel* EncryptionNote;
    QLineEdit* Station;
    QPushButton* ButtonSprawdz;
    QLabel* Result;
    QLabel* Status;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonAnuluj;

private:
    void ShowEncryption(const TLabEncryption& encryption);
    // An address typed or pasted with sslmode or sslrootcert: they go to the controls.
    void TakeEncryptionFromAddress();
    TLabEncryption ChosenEncryption() const;
    // The address typed with the encryption chosen; throws TLabDbError.
    TLabAddress ChosenAddress() const;
    void UpdateEncryption();
    void WybierzCaClick();
    void SprawdzClick();
    void ZapiszClick();
    void ShowResult(const QString& text, bool good);

    TLabSettings FSettings;
    TLabWorker& FWorker;
    // The choice of the address kept, offered as it is.
    TLabEncryption FWritten;
    // Only the latest test's outcome is shown.
    int FTests = 0;
};
