#pragma once

#include <QString>
#include <optional>

#include "Validity.h"

// The thresholds a station judges its runs with, kept in the preferences, never in
// opcje.opt: the station's own (group "Wiarygodnosc"), and the laboratory's as last read
// from its database, with the database they came from (group "Wiarygodnosc pracowni"),
// for when the laboratory is away. A value missing or outside its limits (a hand-edited
// file) is the default.
struct TValiditySettings {
    static TValiditySettings Load();
    // False when the preferences cannot be written.
    bool SaveStation() const;
    bool SaveLaboratory() const;

    // What a station forwarding to target ("host:port/name"; empty: to none) judges
    // with: the laboratory's thresholds once read from that database, else its own.
    TValidityThresholds InForce(const QString& target) const;

    TValidityThresholds Station;
    std::optional<TValidityThresholds> Laboratory;
    QString LaboratoryTarget;
};
