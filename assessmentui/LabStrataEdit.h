#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "GroupQuery.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The strata of the laboratory's own norms in "Normy…": by age (in the bands the
// laboratory sets), by sex, by group, each on or off; and how many subjects each stratum
// has in a configuration, counted as the strata are shown, before they are saved.
class TLabStrataEdit : public QWidget {
public:
    // The subjects per stratum, or why they could not be counted; done may run later.
    using TDone = std::function<void(const std::optional<std::vector<TStratumSize>>& sizes, const QString& problem)>;
    using TCount = std::function<void(const TStrataQuery& query, const TDone& done)>;

    TLabStrataEdit(const TLabStrata& strata, TCount count, QWidget* parent);

    // The strata shown; the default bands while the bands typed are no bands.
    TLabStrata Strata() const;
    // Why the bands typed are no bands; empty when they are.
    QString BandsProblem() const;
    // Counts the subjects of each stratum of the configuration chosen, in the period.
    void Count(const QDate& from, const QDate& to);

    QCheckBox* ByAge;
    QLineEdit* Bands;
    QCheckBox* BySex;
    QCheckBox* ByGroup;
    QComboBox* Configuration;
    QPushButton* ButtonPolicz;
    QTableWidget* Sizes;
    QLabel* SizesNote;

private:
    void ShowSizes(const std::optional<std::vector<TStratumSize>>& sizes, const QString& problem);

    TCount FCount;
    // Answers to an earlier count are not shown over a later one.
    int FAsked = 0;
};
