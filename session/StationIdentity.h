#pragma once

#include <QString>

// Who records a run and where: the station's name (the laboratory tells its consoles
// apart by it, and every run is keyed by station and number) and the operator running
// the tests. Both are kept in the user's preferences, never opcje.opt.
struct TStationIdentity {
    static constexpr int MaxNameLength = 64;

    // The kept names; a missing or unusable one is replaced by its default.
    static TStationIdentity Load();
    // The computer's host name.
    static QString DefaultStation();
    // The login name.
    static QString DefaultOperator();
    // Why the trimmed name cannot be a station's or an operator's, in Polish ("nazwa
    // stacji nie może być pusta"); empty when it can. what is "nazwa stacji" or
    // "nazwa operatora".
    static QString NameProblem(const QString& name, const QString& what);

    // Writes both names; false when the preferences cannot be written.
    bool Save() const;

    QString Station;
    QString Operator;
};
