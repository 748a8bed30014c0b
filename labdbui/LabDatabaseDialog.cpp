#include "LabDatabaseDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Application.h"
#include "HelpSection.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "LabWorker.h"

namespace {

QString BadAddress(const TLabDbError& error)
{
    return "Zły adres: " + error.Reason() + ".";
}

QLabel* WrappingLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TLabDatabaseDialog::TLabDatabaseDialog(const TLabSettings& settings, TLabWorker& worker, QWidget* parent)
    : QDialog(parent), FSettings(settings), FWorker(worker)
{
    setObjectName("LabDatabaseDialog");
    setWindowTitle("Baza laboratorium");
    SetHelpSection(this, "baza-laboratorium");
    setMinimumWidth(560);

    // A password never shows, whatever the address came from; saving the shown text
    // drops it from the preferences, where it does not belong.
    Address = new QLineEdit(TLabAddress::Masked(FSettings.Uri()), this);
    Address->setObjectName("Address");
    Address->setPlaceholderText("postgresql://użytkownik@serwer:5432/baza");
    Address->setClearButtonEnabled(true);
    AddressNote = WrappingLabel(this, "AddressNote");
    if (!FSettings.EnvironmentUri.isEmpty()) {
        // The environment stands above the preferences: what is typed here would not count.
        Address->setReadOnly(true);
        Address->setClearButtonEnabled(false);
        AddressNote->setText("Adres podano w zmiennej środowiskowej VELMORA_DATABASE i ma on pierwszeństwo przed "
                             "zapisanym w preferencjach; aby go zmienić, zmień tę zmienną.");
    } else {
        AddressNote->setText("Hasła nie wpisuje się do adresu: konsola bierze je z pliku ~/.pgpass (wiersz "
                             "serwer:port:baza:użytkownik:hasło, plik z prawami 0600) albo ze zmiennej PGPASSWORD. "
                             "Pusty adres wyłącza wysyłanie wyników.");
    }
    Station = new QLineEdit(FSettings.Station, this);
    Station->setObjectName("Station");
    Station->setMaxLength(TLabSettings::MaxStationLength);
    Station->setToolTip("Nazwa, pod którą wyniki tej stacji trafiają do bazy; domyślnie nazwa komputera");

    ButtonSprawdz = new QPushButton("Sprawdź połączenie", this);
    ButtonSprawdz->setObjectName("ButtonSprawdz");
    Result = WrappingLabel(this, "Result");
    Status = WrappingLabel(this, "Status");

    auto* buttons = new QDialogButtonBox(this);
    ButtonZapisz = buttons->addButton("Zapisz", QDialogButtonBox::AcceptRole);
    ButtonZapisz->setObjectName("ButtonZapisz");
    ButtonAnuluj = buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    ButtonAnuluj->setObjectName("ButtonAnuluj");

    auto* form = new QFormLayout;
    form->addRow("Adres bazy:", Address);
    form->addRow("Nazwa stacji:", Station);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(AddressNote);
    layout->addWidget(ButtonSprawdz, 0, Qt::AlignLeft);
    layout->addWidget(Result);
    layout->addStretch(1);
    layout->addWidget(Status);
    layout->addWidget(buttons);

    connect(ButtonSprawdz, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { SprawdzClick(); }); });
    connect(ButtonZapisz, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { ZapiszClick(); }); });
    connect(ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

TLabSettings TLabDatabaseDialog::Settings() const
{
    TLabSettings settings = FSettings;
    if (settings.EnvironmentUri.isEmpty())
        settings.SavedUri = Address->text().trimmed();
    settings.Station = Station->text().trimmed();
    return settings;
}

void TLabDatabaseDialog::ShowStatus(const QString& text)
{
    Status->setText(text);
}

void TLabDatabaseDialog::ShowResult(const QString& text, bool good)
{
    Result->setStyleSheet(good ? "color: darkgreen" : "color: darkred");
    Result->setText(text);
}

void TLabDatabaseDialog::SprawdzClick()
{
    const int test = ++FTests;
    TLabAddress address;
    try {
        address = TLabAddress::Parse(Address->text());
    } catch (const TLabDbError& error) {
        ShowResult(BadAddress(error), false);
        return;
    }
    Result->setStyleSheet(QString());
    Result->setText(QString("Łączenie z %1…").arg(address.Described()));
    QPointer<TLabDatabaseDialog> dialog(this);
    FWorker.Post([dialog, test, address](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        QString text;
        bool good = false;
        try {
            TLabDatabase database(address);
            database.Open(cancelled);
            text = QString("Połączono z bazą %1 (PostgreSQL %2, schemat w wersji %3).")
                       .arg(address.Described(), database.ServerVersion())
                       .arg(database.SchemaVersion());
            good = true;
        } catch (const TLabDbError& error) {
            text = QString("Nie można połączyć się z bazą %1: %2.").arg(address.Described(), error.Reason());
        }
        return [dialog, test, text, good] {
            if (dialog && dialog->FTests == test)
                dialog->ShowResult(text, good);
        };
    });
}

void TLabDatabaseDialog::ZapiszClick()
{
    const TLabSettings settings = Settings();
    try {
        TLabSettings::CheckedStation(settings.Station);
    } catch (const TLabDbError& error) {
        ShowResult("Zła nazwa stacji: " + error.Reason() + ".", false);
        Station->setFocus();
        return;
    }
    if (!settings.SavedUri.isEmpty()) {
        try {
            TLabAddress::Parse(settings.SavedUri);
        } catch (const TLabDbError& error) {
            ShowResult(BadAddress(error), false);
            Address->setFocus();
            return;
        }
    }
    try {
        settings.Save();
    } catch (const TLabDbError& error) {
        ShowResult("Nie zapisano: " + error.Reason() + ".", false);
        return;
    }
    FSettings = settings;
    accept();
}
