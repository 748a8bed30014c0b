/*
 * Builds a row of fields for age, sex and group and turns their contents into a TFactsFilter on
 * request. The bar keeps no filter of its own: a change in a field is passed on as Changed, and
 * the listener calls Filter to read the fields afresh. SetGroups renews the list of groups without
 * sending Changed.
 */
#include "FactsFilterBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "FactsInput.h"

namespace {

QLineEdit* AgeEdit(QWidget* parent, const char* name, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(3);
    // Takes up to three digits without TAgeValidator's range, so a bound may lie outside the ages
    // that can be recorded.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), edit));
    edit->setPlaceholderText(placeholder);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000") + 16);
    return edit;
}

std::optional<int> Number(const QLineEdit* edit)
{
    // toInt fails on an empty field, which gives no bound on that side. "0" is a number and gives
    // a bound of 0, so the flag has to be checked rather than the value.
    bool number = false;
    const int value = edit->text().toInt(&number);
    return number ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

TFactsFilterBar::TFactsFilterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("FactsFilter");
    EditWiekOd = AgeEdit(this, "WiekOd", "od");
    EditWiekDo = AgeEdit(this, "WiekDo", "do");
    EditWiekOd->setToolTip("Badania osób w wieku co najmniej tylu lat");
    EditWiekDo->setToolTip("Badania osób w wieku najwyżej tylu lat");
    ComboPlec = new QComboBox(this);
    ComboPlec->setObjectName("PlecFilter");
    ComboPlec->addItem("każda");
    ComboPlec->addItem("K");
    ComboPlec->addItem("M");
    ComboGrupa = new QComboBox(this);
    ComboGrupa->setObjectName("GrupaFilter");
    MakeGroupField(ComboGrupa);
    ComboGrupa->setMinimumContentsLength(16);
    ComboGrupa->lineEdit()->setPlaceholderText("każda");
    ComboGrupa->lineEdit()->setClearButtonEnabled(true);

    auto* age = new QLabel("Wiek:", this);
    age->setBuddy(EditWiekOd);
    auto* sex = new QLabel("Płeć:", this);
    sex->setBuddy(ComboPlec);
    auto* group = new QLabel("Grupa:", this);
    group->setBuddy(ComboGrupa);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(age);
    layout->addWidget(EditWiekOd);
    layout->addWidget(new QLabel("–", this));
    layout->addWidget(EditWiekDo);
    layout->addSpacing(12);
    layout->addWidget(sex);
    layout->addWidget(ComboPlec);
    layout->addSpacing(12);
    layout->addWidget(group);
    layout->addWidget(ComboGrupa, 1);

    connect(EditWiekOd, &QLineEdit::textChanged, this, &TFactsFilterBar::Changed);
    connect(EditWiekDo, &QLineEdit::textChanged, this, &TFactsFilterBar::Changed);
    connect(ComboPlec, &QComboBox::currentIndexChanged, this, &TFactsFilterBar::Changed);
    connect(ComboGrupa, &QComboBox::currentTextChanged, this, &TFactsFilterBar::Changed);
}

TFactsFilter TFactsFilterBar::Filter() const
{
    TFactsFilter filter;
    filter.AgeFrom = Number(EditWiekOd);
    filter.AgeTo = Number(EditWiekDo);
    // Index 0 is "każda" and leaves Sex unset, which stands for no condition. The other items are
    // the letters that SexFromLetter reads, so their captions are part of the logic and can't be
    // reworded freely.
    if (ComboPlec->currentIndex() > 0)
        filter.Sex = SexFromLetter(ComboPlec->currentText().toStdString());
    filter.Group = ComboGrupa->currentText().toStdString();
    return filter;
}

void TFactsFilterBar::SetGroups(const QStringList& groups)
{
    // clear and addItems both alter the text of the field: with "kontr" typed, it would end up
    // showing the first group offered. The text is saved first and put back last.
    const QString typed = ComboGrupa->currentText();
    // Keeps the combo box from reporting the passing texts, each of which would send Changed and
    // make the listener filter by a text nobody typed. Since the text ends as it began, nothing is
    // lost by the silence.
    const QSignalBlocker quiet(ComboGrupa);
    ComboGrupa->clear();
    ComboGrupa->addItems(groups);
    ComboGrupa->setEditText(typed);
}
