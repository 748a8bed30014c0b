/*
 * Keeps the database address on screen as two things: the bare address in a line edit, and its
 * encryption in a combo box with a certificate field. The constructor and
 * TakeEncryptionFromAddress split a full address into these controls, and ChosenAddress joins them
 * again for the connection test and for Settings, which saving uses. Changes to the encryption
 * controls end in UpdateEncryption, which derives from them what may be edited and which note is
 * shown. An address from the environment outranks the saved one: its controls are then locked, and
 * the saved address passes through Settings unchanged.
 */
#include "LabDatabaseDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Application.h"
#include "HelpSection.h"
#include "LabAddress.h"
#include "LabConnectionTest.h"
#include "LabDbError.h"
#include "LabWorker.h"
#include "PasswordFile.h"

namespace {

using TChoice = TLabEncryption::TChoice;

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

// An option that is present but empty counts as not named. So "?sslmode=disable" names encryption,
// while an address with only other options does not and leaves the choice to the controls.
bool NamesEncryption(const TLabAddress& address)
{
    return !address.Option("sslmode").isEmpty() || !address.Option("sslrootcert").isEmpty();
}

QString EncryptionNoteText(const TLabEncryption& encryption, bool choosable)
{
    switch (encryption.Choice) {
    case TChoice::Required:
        if (encryption.CaFile.isEmpty())
            return "Połączenie szyfrowane (sslmode=require), ale bez sprawdzenia, czy po drugiej stronie jest "
                   "serwer laboratorium: wybierz certyfikat CA, którym administrator podpisał certyfikat "
                   "serwera, a konsola będzie to sprawdzać (sslmode=verify-full).";
        return "Połączenie szyfrowane; certyfikat serwera jest sprawdzany wybranym certyfikatem CA "
               "(sslmode=verify-full).";
    case TChoice::None:
        return "Wyniki badanych idą przez sieć jawnym tekstem: każdy, kto ma do niej dostęp, może je odczytać. "
               "Linia stanu stale to pokazuje.";
    case TChoice::AsWritten:
        // Both values go into one arg() call, which fills the places in a single pass: a percent
        // sign within the address's own text is not taken for a place.
        return QString("Szyfrowanie tak, jak mówi adres (%1).%2")
            .arg(encryption.Written(), choosable ? QString(" Wybierz „wymagane (TLS)”, aby konsola zawsze "
                                                           "szyfrowała połączenie.")
                                                 : QString());
    }
    // Reached only with a choice that has no case above.
    return {};
}

}  // namespace

TLabDatabaseDialog::TLabDatabaseDialog(const TLabSettings& settings, TLabWorker& worker, QWidget* parent)
    : QDialog(parent), FSettings(settings), FWorker(worker)
{
    setObjectName("LabDatabaseDialog");
    setWindowTitle("Baza laboratorium");
    SetHelpSection(this, "baza-laboratorium");
    setMinimumWidth(560);

    // The address kept, shown without its encryption, which has controls of its own. An
    // address that does not parse is shown as it is, for the operator to mend.
    const bool fromEnvironment = !FSettings.EnvironmentUri.isEmpty();
    QString shown = FSettings.Uri();
    if (!shown.trimmed().isEmpty()) {
        // The text is replaced last, so an address that fails to parse stays as it was and
        // FWritten keeps its default. An environment address is read for its encryption too, but
        // shown with it, as its controls are locked.
        try {
            const TLabAddress address = TLabAddress::Parse(shown);
            FWritten = TLabEncryption::Of(address);
            if (!fromEnvironment)
                shown = TLabEncryption::Stripped(address).Uri();
        } catch (const TLabDbError&) {
        }
    }

    // A password never shows, whatever the address came from; saving the shown text
    // drops it from the preferences, where it does not belong.
    Address = new QLineEdit(TLabAddress::Masked(shown), this);
    Address->setObjectName("Address");
    Address->setPlaceholderText("postgresql://użytkownik@serwer:5432/baza");
    Address->setClearButtonEnabled(true);
    AddressNote = WrappingLabel(this, "AddressNote");

    Encryption = new QComboBox(this);
    Encryption->setObjectName("Encryption");
    // Each item carries its choice as data, and the code finds and reads items by that, so their
    // order and wording can change freely.
    Encryption->addItem("wymagane (TLS)", int(TChoice::Required));
    Encryption->addItem("bez szyfrowania", int(TChoice::None));
    // Without this item findData gives -1 for AsWritten, which TakeEncryptionFromAddress uses to
    // tell that it has to add one.
    if (FWritten.Choice == TChoice::AsWritten)
        Encryption->addItem(QString(fromEnvironment ? "jak w adresie (%1)" : "jak dotąd (%1)").arg(FWritten.Written()),
                            int(TChoice::AsWritten));
    CaFile = new QLineEdit(this);
    CaFile->setObjectName("CaFile");
    CaFile->setPlaceholderText("brak: serwer nie jest sprawdzany");
    CaFile->setToolTip("Plik certyfikatu urzędu (CA), który podpisał certyfikat serwera bazy; dostaje się go od "
                       "administratora bazy");
    ButtonWybierzCa = new QPushButton("Wybierz…", this);
    ButtonWybierzCa->setObjectName("ButtonWybierzCa");
    EncryptionNote = WrappingLabel(this, "EncryptionNote");

    if (fromEnvironment) {
        // The environment stands above the preferences: what is chosen here would not count.
        Address->setReadOnly(true);
        Address->setClearButtonEnabled(false);
        Encryption->setEnabled(false);
        CaFile->setReadOnly(true);
        ButtonWybierzCa->setEnabled(false);
        AddressNote->setText("Adres podano w zmiennej środowiskowej VELMORA_DATABASE i ma on pierwszeństwo przed "
                             "zapisanym w preferencjach; aby go zmienić, zmień tę zmienną.");
    } else {
        AddressNote->setText(QString("Hasła nie wpisuje się do adresu: konsola bierze je z pliku %1 albo ze "
                                     "zmiennej PGPASSWORD. Pusty adres wyłącza wysyłanie wyników.")
                                 .arg(PasswordFileHow()));
    }
    // Comes after the controls it fills and the note are made, and before the signals are
    // connected; ShowEncryption updates the note and the enabled state itself.
    ShowEncryption(FWritten);

    Station = new QLineEdit(FSettings.Station, this);
    Station->setObjectName("Station");
    Station->setMaxLength(TLabSettings::MaxStationLength);
    Station->setToolTip("Nazwa, pod którą wyniki tej stacji trafiają do bazy; domyślnie nazwa komputera");

    ButtonSprawdz = new QPushButton("Sprawdź połączenie", this);
    ButtonSprawdz->setObjectName("ButtonSprawdz");
    Result = WrappingLabel(this, "Result");
    Status = WrappingLabel(this, "Status");

    auto* buttons = new QDialogButtonBox(this);
    // The box's own accepted signal is not connected: the role only places the button, and the
    // dialog closes when ZapiszClick has saved and calls accept().
    ButtonZapisz = buttons->addButton("Zapisz", QDialogButtonBox::AcceptRole);
    ButtonZapisz->setObjectName("ButtonZapisz");
    ButtonAnuluj = buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    ButtonAnuluj->setObjectName("ButtonAnuluj");

    auto* ca = new QHBoxLayout;
    ca->addWidget(CaFile, 1);
    ca->addWidget(ButtonWybierzCa);
    // The notes under the fields they explain, in the fields' column.
    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    form->addWidget(new QLabel("Adres bazy:", this), 0, 0);
    form->addWidget(Address, 0, 1);
    form->addWidget(AddressNote, 1, 1);
    form->addWidget(new QLabel("Szyfrowanie:", this), 2, 0);
    form->addWidget(Encryption, 2, 1);
    form->addWidget(new QLabel("Certyfikat CA:", this), 3, 0);
    form->addLayout(ca, 3, 1);
    form->addWidget(EncryptionNote, 4, 1);
    form->addWidget(new QLabel("Nazwa stacji:", this), 5, 0);
    form->addWidget(Station, 5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ButtonSprawdz, 0, Qt::AlignLeft);
    layout->addWidget(Result);
    layout->addStretch(1);
    layout->addWidget(Status);
    layout->addWidget(buttons);

    // Sent when Enter is pressed or the field loses focus, not at each key, so a half-typed
    // address is not taken apart. The setText in the handler does not send it again.
    connect(Address, &QLineEdit::editingFinished, this, [this] { TakeEncryptionFromAddress(); });
    connect(Encryption, &QComboBox::currentIndexChanged, this, [this] { UpdateEncryption(); });
    // Sent for text set by code as well, so a file picked with the button updates the note without
    // a call of its own.
    connect(CaFile, &QLineEdit::textChanged, this, [this] { UpdateEncryption(); });
    connect(ButtonWybierzCa, &QPushButton::clicked, this, [this] { WybierzCaClick(); });
    connect(ButtonSprawdz, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { SprawdzClick(); }); });
    connect(ButtonZapisz, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { ZapiszClick(); }); });
    connect(ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TLabDatabaseDialog::ShowEncryption(const TLabEncryption& encryption)
{
    // Silenced while both controls change, so that UpdateEncryption does not run on the new choice
    // with the old certificate; it is called once afterwards.
    const QSignalBlocker quietCombo(Encryption);
    const QSignalBlocker quietFile(CaFile);
    // The choice needs its item in the combo box, or nothing would be selected. The first two are
    // there from the start; for AsWritten both callers add the item before they call this.
    Encryption->setCurrentIndex(Encryption->findData(int(encryption.Choice)));
    CaFile->setText(encryption.Choice == TChoice::None ? QString() : encryption.CaFile);
    UpdateEncryption();
}

void TLabDatabaseDialog::UpdateEncryption()
{
    const TLabEncryption encryption = ChosenEncryption();
    // Only a requirement of TLS takes a certificate chosen here; one written in the kept
    // address is shown as it is.
    const bool editable = FSettings.EnvironmentUri.isEmpty() && encryption.Choice == TChoice::Required;
    // Three states result: with Required the field can be edited; with AsWritten and a certificate
    // in the address it is enabled but read-only, so the path can be read and copied; otherwise it
    // is greyed out. An environment address leaves nothing editable.
    CaFile->setEnabled(editable || (encryption.Choice == TChoice::AsWritten && !encryption.CaFile.isEmpty()));
    CaFile->setReadOnly(!editable);
    ButtonWybierzCa->setEnabled(editable);
    EncryptionNote->setText(EncryptionNoteText(encryption, FSettings.EnvironmentUri.isEmpty()));
}

TLabEncryption TLabDatabaseDialog::ChosenEncryption() const
{
    const auto choice = TChoice(Encryption->currentData().toInt());
    // The written encryption is returned whole, since the two controls cannot express it; the
    // certificate field is not read for it.
    if (choice == TChoice::AsWritten)
        return FWritten;
    TLabEncryption encryption;
    encryption.Choice = choice;
    // With no encryption the field's text is left out even if some remains there. Spaces alone
    // count as no certificate.
    if (choice == TChoice::Required)
        encryption.CaFile = CaFile->text().trimmed();
    return encryption;
}

void TLabDatabaseDialog::TakeEncryptionFromAddress()
{
    if (!FSettings.EnvironmentUri.isEmpty())
        return;
    try {
        const TLabAddress address = TLabAddress::Parse(Address->text());
        // An address that names no encryption changes nothing: the text and the choice made in the
        // controls both stay.
        if (!NamesEncryption(address))
            return;
        TLabEncryption written = TLabEncryption::Of(address);
        // Written out in the address, a choice the controls offer is theirs; any other
        // is kept as written.
        if (written.Choice == TChoice::AsWritten) {
            // Replaces the choice the dialog opened with, as ChosenEncryption returns FWritten
            // whenever this item is selected.
            FWritten = written;
            // Added at most once; a later address of this kind only gets the item relabelled, so
            // "jak dotąd" can turn into "jak w adresie".
            if (Encryption->findData(int(TChoice::AsWritten)) < 0)
                Encryption->addItem(QString(), int(TChoice::AsWritten));
            Encryption->setItemText(Encryption->findData(int(TChoice::AsWritten)),
                                    QString("jak w adresie (%1)").arg(written.Written()));
        }
        Address->setText(TLabEncryption::Stripped(address).Uri());
        // Comes after the item has been added, since ShowEncryption looks it up by its data.
        ShowEncryption(written);
    } catch (const TLabDbError&) {
        // Told when the address is tested or saved.
    }
}

TLabAddress TLabDatabaseDialog::ChosenAddress() const
{
    const TLabAddress typed = TLabAddress::Parse(Address->text());
    // Encryption still written in the text wins over the controls. This matters when the address
    // is used before editingFinished has moved it there: otherwise an older choice in the combo
    // box would replace what was just typed.
    if (!FSettings.EnvironmentUri.isEmpty() || NamesEncryption(typed))
        return typed;
    return ChosenEncryption().AppliedTo(typed);
}

TLabSettings TLabDatabaseDialog::Settings() const
{
    TLabSettings settings = FSettings;
    // With an environment address the field shows that one, so it must not get into the saved
    // address, which stays as loaded.
    if (settings.EnvironmentUri.isEmpty()) {
        // Set first as the fallback: when ChosenAddress throws, this text remains, and ZapiszClick
        // fails on it again and shows the reason.
        settings.SavedUri = Address->text().trimmed();
        try {
            // An empty address stays empty, which turns the sending off; no encryption is applied
            // to it.
            if (!settings.SavedUri.isEmpty())
                settings.SavedUri = ChosenAddress().Uri();
        } catch (const TLabDbError&) {
            // Kept as typed: "Zapisz" refuses it, saying why.
        }
    }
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

void TLabDatabaseDialog::WybierzCaClick()
{
    // The file dialog opens where the current certificate lies, or in the home directory when
    // there is none.
    const QString start = CaFile->text().isEmpty() ? QDir::homePath() : QFileInfo(CaFile->text()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, "Certyfikat CA serwera bazy", start,
                                                        "Certyfikaty (*.crt *.pem *.cer);;Wszystkie pliki (*)");
    // Empty when the operator cancelled; the certificate chosen before then stays.
    if (!chosen.isEmpty())
        CaFile->setText(QDir::toNativeSeparators(chosen));
}

void TLabDatabaseDialog::SprawdzClick()
{
    // Counted before the address is checked, so a bad address also makes the running tests
    // outdated and its message is not overwritten by their outcome. After two quick clicks FTests
    // is 2, and the follow-up of test 1 shows nothing.
    const int test = ++FTests;
    TLabAddress address;
    try {
        address = ChosenAddress();
    } catch (const TLabDbError& error) {
        ShowResult(BadAddress(error), false);
        return;
    }
    // Clears the colour of the previous result, so that the progress text does not look like a
    // success or a failure.
    Result->setStyleSheet(QString());
    Result->setText(QString("Łączenie z %1…").arg(address.Described()));
    // The dialog may be closed and deleted while the test still runs. The job works on copies of
    // the address and the number, and looks into the dialog only in the follow-up, after checking
    // that it still exists.
    QPointer<TLabDatabaseDialog> dialog(this);
    FWorker.Post([dialog, test, address](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        const TLabConnectionTest outcome = TestLabConnection(address, cancelled);
        return [dialog, test, outcome] {
            if (dialog && dialog->FTests == test)
                dialog->ShowResult(outcome.Text, outcome.Good);
        };
    });
}

void TLabDatabaseDialog::ZapiszClick()
{
    // Everything is checked on this one copy before anything is saved; each failure shows its
    // reason and leaves the dialog open with the fields as typed.
    const TLabSettings settings = Settings();
    try {
        // Called for its exception alone; the result is not used.
        TLabSettings::CheckedStation(settings.Station);
    } catch (const TLabDbError& error) {
        ShowResult("Zła nazwa stacji: " + error.Reason() + ".", false);
        Station->setFocus();
        return;
    }
    // An empty address is allowed and skips these checks.
    if (!settings.SavedUri.isEmpty()) {
        try {
            const TLabAddress address = TLabAddress::Parse(settings.SavedUri);
            const QString ca = address.Option("sslrootcert");
            // Settings kept from before are saved as they are, whatever they name.
            if (settings.SavedUri != FSettings.SavedUri && !ca.isEmpty() && !QFileInfo(ca).isFile()) {
                ShowResult(QString("Nie ma pliku certyfikatu CA „%1”.").arg(ca), false);
                CaFile->setFocus();
                return;
            }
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
    // Done only after the save succeeded, and before accept(): a receiver of accepted that calls
    // Settings() gets a result built on FSettings.
    FSettings = settings;
    accept();
}
