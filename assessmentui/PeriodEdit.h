#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

// A period of whole days with either end open: "od" and a date, "do" and a date, each end
// counting only while its box is checked.
class TPeriodEdit : public QWidget {
public:
    // An invalid date leaves its end open (and shows today, for when it is checked).
    TPeriodEdit(const QDate& from, const QDate& to, QWidget* parent);

    // Invalid for an open end.
    QDate From() const;
    QDate To() const;

    QCheckBox* FromOn;
    QDateEdit* FromDate;
    QCheckBox* ToOn;
    QDateEdit* ToDate;
};
