#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include "AppTestMain.h"
#include "LabDatabaseDialog.h"
#include "LabEncryption.h"
#include "LabWorker.h"

// "Baza laboratorium…" without a server: the encryption it offers and what it saves. New
// settings require TLS; settings kept from before, and an address from the environment,
// stay as they are.
class TestLabDatabaseDialog : public QObject {
    Q_OBJECT

private slots:
    void encryptionSaved_data();
    void encryptionSaved();
    void addressFromTheEnvironment();
    void missingCaFileIsNotSaved();
};

namespace {

using TChoice = TLabEncryption::TChoice;

const QString Plain = "postgresql://velmora@lab.example:5432/velmora";

}  // namespace

void TestLabDatabaseDialog::encryptionSaved_data()
{
    QTest::addColumn<QString>("kept");   // the address in the preferences
    QTest::addColumn<int>("shown");      // the choice the dialog opens with
    QTest::addColumn<QString>("typed");  // typed into the address, when not empty
    QTest::addColumn<int>("chosen");     // then chosen, -1 for none
    QTest::addColumn<QString>("ca");     // then typed as the CA file
    QTest::addColumn<QString>("saved");

    QTest::newRow("new: TLS required") << "" << int(TChoice::Required) << Plain << -1 << ""
                                       << Plain + "?sslmode=require";
    QTest::newRow("new, with a CA: the server checked")
        << "" << int(TChoice::Required) << Plain << -1 << "/etc/ssl/lab ca.pem"
        << Plain + "?sslmode=verify-full&sslrootcert=/etc/ssl/lab%20ca.pem";
    QTest::newRow("new, bez szyfrowania")
        << "" << int(TChoice::Required) << Plain << int(TChoice::None) << "" << Plain + "?sslmode=disable";
    QTest::newRow("kept without sslmode: as it is") << Plain << int(TChoice::AsWritten) << "" << -1 << "" << Plain;
    QTest::newRow("kept verify-ca: as it is")
        << Plain + "?sslmode=verify-ca&sslrootcert=/ca.pem" << int(TChoice::AsWritten) << "" << -1 << ""
        << Plain + "?sslmode=verify-ca&sslrootcert=/ca.pem";
    QTest::newRow("kept without sslmode, TLS now required")
        << Plain << int(TChoice::AsWritten) << "" << int(TChoice::Required) << "" << Plain + "?sslmode=require";
    QTest::newRow("kept verify-full: shown as required with its CA")
        << Plain + "?sslmode=verify-full&sslrootcert=/ca.pem" << int(TChoice::Required) << "" << -1 << ""
        << Plain + "?sslmode=verify-full&sslrootcert=/ca.pem";
    QTest::newRow("pasted with its encryption: taken into the choice")
        << "" << int(TChoice::Required) << Plain + "?sslmode=disable" << -1 << "" << Plain + "?sslmode=disable";
}

void TestLabDatabaseDialog::encryptionSaved()
{
    QFETCH(QString, kept);
    QFETCH(int, shown);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QString, ca);
    QFETCH(QString, saved);

    QObject receiver;
    TLabWorker worker(&receiver);
    TLabSettings settings;
    settings.SavedUri = kept;
    settings.Station = "stacja-1";
    TLabDatabaseDialog dialog(settings, worker, nullptr);
    QCOMPARE(dialog.Encryption->currentData().toInt(), shown);
    // The address shows without its encryption, which has controls of its own.
    QVERIFY2(!dialog.Address->text().contains("sslmode"), qPrintable(dialog.Address->text()));
    if (!typed.isEmpty()) {
        dialog.Address->setText(typed);
        emit dialog.Address->editingFinished();
        QVERIFY2(!dialog.Address->text().contains("sslmode"), qPrintable(dialog.Address->text()));
    }
    if (chosen >= 0)
        dialog.Encryption->setCurrentIndex(dialog.Encryption->findData(chosen));
    if (!ca.isEmpty())
        dialog.CaFile->setText(ca);
    // A CA file is chosen only for TLS required.
    QCOMPARE(dialog.ButtonWybierzCa->isEnabled(), dialog.Encryption->currentData().toInt() == int(TChoice::Required));
    QVERIFY(!dialog.EncryptionNote->text().isEmpty());
    QCOMPARE(dialog.Settings().SavedUri, saved);
}

// Taken as written, also for the choices it offers: what is chosen here would not count.
void TestLabDatabaseDialog::addressFromTheEnvironment()
{
    QObject receiver;
    TLabWorker worker(&receiver);
    TLabSettings settings;
    settings.EnvironmentUri = "postgres://velmora@lab.example/velmora";
    settings.SavedUri = Plain + "?sslmode=require";
    TLabDatabaseDialog dialog(settings, worker, nullptr);
    QCOMPARE(dialog.Address->text(), settings.EnvironmentUri);
    QVERIFY(!dialog.Encryption->isEnabled());
    QCOMPARE(dialog.Encryption->currentData().toInt(), int(TChoice::AsWritten));
    QVERIFY2(dialog.Encryption->currentText().contains("domyślne libpq"), qPrintable(dialog.Encryption->currentText()));
    QVERIFY(!dialog.ButtonWybierzCa->isEnabled());
    QCOMPARE(dialog.Settings().SavedUri, settings.SavedUri);
}

void TestLabDatabaseDialog::missingCaFileIsNotSaved()
{
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QObject receiver;
    TLabWorker worker(&receiver);
    TLabSettings settings;
    settings.Station = "stacja-1";
    TLabDatabaseDialog dialog(settings, worker, nullptr);
    dialog.Address->setText(Plain);
    dialog.CaFile->setText("/nie/ma/takiego/ca.pem");
    dialog.ButtonZapisz->click();
    QCOMPARE(dialog.Result->text(), QString("Nie ma pliku certyfikatu CA „/nie/ma/takiego/ca.pem”."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(TLabSettings::Load().SavedUri, QString());

    QTemporaryFile ca;
    QVERIFY(ca.open());
    dialog.CaFile->setText(ca.fileName());
    dialog.ButtonZapisz->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(TLabSettings::Load().SavedUri, Plain + "?sslmode=verify-full&sslrootcert=" + ca.fileName());
}

VELMORA_APP_TEST_MAIN(TestLabDatabaseDialog)
#include "tst_lab_database_dialog.moc"
