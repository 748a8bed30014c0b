#pragma once

#include <QStringList>
#include <QWidget>

#include "FactsFilter.h"

class QComboBox;
class QLineEdit;

// A history's filter on who was examined, in one row: "Wiek od … do …" (whole years,
// both inclusive), "Płeć" (K, M or any) and "Grupa" (the groups in use offered, any
// text allowed; groups compare as GroupKey folds them).
class TFactsFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit TFactsFilterBar(QWidget* parent);

    TFactsFilter Filter() const;
    // The groups offered; what is typed stays.
    void SetGroups(const QStringList& groups);

    QLineEdit* EditWiekOd;
    QLineEdit* EditWiekDo;
    QComboBox* ComboPlec;
    QComboBox* ComboGrupa;

signals:
    // After every change of the filter.
    void Changed();
};
