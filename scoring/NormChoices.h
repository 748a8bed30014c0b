#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <vector>

#include "Configuration.h"
#include "LabStrata.h"
#include "NormTable.h"

// What a run of a configuration is scored against when it is recorded.
struct TNormChoice {
    enum class TKind { None, Set, Laboratory };

    TKind Kind = TKind::None;
    // A set's name; its newest version scores, so a new version of the laboratory's set
    // takes over without another choice.
    QString Set;

    bool operator==(const TNormChoice&) const = default;
};

// The station's choices, per configuration, and the period of the laboratory's own
// norms; kept in the preferences (group "Normy"), never in opcje.opt.
class TNormChoices {
public:
    static TNormChoices Load();
    // False when the preferences cannot be written.
    bool Save() const;

    TNormChoice For(const TConfiguration& configuration) const;
    void Choose(const TConfiguration& configuration, const TNormChoice& choice);
    // The set becomes the choice of every configuration it covers that has none yet;
    // those configurations.
    std::vector<TConfiguration> AdoptWhereUnchosen(const TNormSet& set);

    // The laboratory's own norms take the runs recorded in this period; an invalid end
    // is open.
    QDate PeriodFrom;
    QDate PeriodTo;
    // And the runs of the subject's stratum, by those chosen.
    TLabStrata Strata;

private:
    std::map<TConfiguration, TNormChoice> FChoices;
};

// "PR1-49-30", "PR2-98": a configuration's key in the preferences.
QString ConfigurationKey(const TConfiguration& configuration);
