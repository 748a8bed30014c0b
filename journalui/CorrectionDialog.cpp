/*
 * Asks for the code to put on the chosen runs and for the reason, and hands both back to the
 * caller. The constructor builds the fields and ties their changes to UpdateOk, which enables Ok
 * while neither Code nor Reason is empty. The caller runs the dialog and, once it is accepted,
 * reads the same two methods, so the values checked are the values taken. The journal itself is
 * not touched here.
 */
#include "CorrectionDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "HelpSection.h"
#include "SubjectCode.h"

TCorrectionDialog::TCorrectionDialog(const QString& what, const QString& currentCode, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("CorrectionDialog");
    setWindowTitle("Popraw kod badanego");
    SetHelpSection(this, "poprawianie-kodu-badanego");

    auto* runs = new QLabel(what, this);
    runs->setWordWrap(true);
    EditKod = new QLineEdit(currentCode, this);
    EditKod->setObjectName("EditKod");
    EditKod->setMaxLength(SubjectCodeMaxLength);
    // The same characters as the field "Badany:" takes.
    EditKod->setValidator(new QRegularExpressionValidator(QRegularExpression(SubjectCodeTypedPattern), EditKod));
    EditPowod = new QLineEdit(this);
    EditPowod->setObjectName("EditPowod");
    EditPowod->setMaxLength(200);
    EditPowod->setPlaceholderText("np. pomyłka przy wpisywaniu");

    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FButtons->button(QDialogButtonBox::Ok)->setText("Popraw");
    FButtons->button(QDialogButtonBox::Cancel)->setText("Anuluj");

    auto* form = new QFormLayout;
    form->addRow("Nowy kod:", EditKod);
    form->addRow("Powód:", EditPowod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(runs);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Poprzedni kod zostaje zapisany w historii poprawek.", this));
    layout->addWidget(FButtons);

    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(EditKod, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(EditPowod, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // The fields got their first text before the signals were connected, so the state of Ok has to
    // be worked out once by hand; with no reason yet, it starts disabled.
    UpdateOk();
    EditKod->selectAll();
}

QString TCorrectionDialog::Code() const
{
    return CleanSubjectCode(EditKod->text());
}

QString TCorrectionDialog::Reason() const
{
    return EditPowod->text().trimmed();
}

void TCorrectionDialog::UpdateOk()
{
    // Tests the cleaned values, not the raw text: a reason of three spaces trims to nothing and
    // keeps Ok disabled.
    FButtons->button(QDialogButtonBox::Ok)->setEnabled(!Code().isEmpty() && !Reason().isEmpty());
}
