/*
 * Lays out two checkbox-and-date pairs in a row and reads them back as a period. A box both
 * enables its date field and decides whether the date counts, so unchecking an end keeps the date
 * entered there but reports that end as open.
 */
#include "PeriodEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace {

QDateEdit* DateEdit(QWidget* parent, const char* name, const QDate& date)
{
    auto* edit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("d.MM.yyyy");
    return edit;
}

QCheckBox* End(QWidget* parent, const char* name, const QString& caption, QDateEdit* date, bool on)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(on);
    // toggled fires only on a change made after connecting, so the starting state has to be set by
    // hand.
    date->setEnabled(on);
    QObject::connect(box, &QCheckBox::toggled, date, &QWidget::setEnabled);
    return box;
}

}  // namespace

TPeriodEdit::TPeriodEdit(const QDate& from, const QDate& to, QWidget* parent) : QWidget(parent)
{
    // The date fields are made before the boxes, because End needs the field its box controls.
    FromDate = DateEdit(this, "PeriodFrom", from);
    ToDate = DateEdit(this, "PeriodTo", to);
    FromOn = End(this, "PeriodFromOn", "od", FromDate, from.isValid());
    ToOn = End(this, "PeriodToOn", "do", ToDate, to.isValid());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FromOn);
    layout->addWidget(FromDate);
    layout->addWidget(ToOn);
    layout->addWidget(ToDate);
    layout->addStretch(1);
}

QDate TPeriodEdit::From() const
{
    return FromOn->isChecked() ? FromDate->date() : QDate();
}

QDate TPeriodEdit::To() const
{
    return ToOn->isChecked() ? ToDate->date() : QDate();
}
