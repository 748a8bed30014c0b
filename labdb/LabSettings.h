#pragma once

#include <QString>

#include "StationIdentity.h"

// A station's part in the laboratory database: where the database is and the name the
// station's runs go under. Both are kept in the user's preferences (never opcje.opt);
// VELMORA_DATABASE, when set, stands above the address kept there.
class TLabSettings {
public:
    static constexpr int MaxStationLength = TStationIdentity::MaxNameLength;

    static TLabSettings Load();
    // The computer's host name.
    static QString DefaultStation();
    // The name trimmed; throws TLabDbError telling in Polish why it cannot be a name.
    static QString CheckedStation(const QString& name);

    // Writes the kept address and the station's name.
    void Save() const;

    // The address the station uses: VELMORA_DATABASE or the kept one; empty when the
    // station forwards nowhere.
    QString Uri() const { return EnvironmentUri.isEmpty() ? SavedUri : EnvironmentUri; }
    bool IsConfigured() const { return !Uri().trimmed().isEmpty(); }

    QString SavedUri;
    QString EnvironmentUri;
    QString Station;
};
