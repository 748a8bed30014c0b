#pragma once

#include <QDateTime>
#include <QString>

// Where the forwarding of a station's runs stands, as the operator sees it in one line.
struct TForwardStatus {
    // A database address is set.
    bool Configured = false;
    // The last attempt reached the database.
    bool Connected = false;
    // Runs of the local journal the database has not acknowledged yet; -1 while that is
    // not known (before the first look, or without a usable address).
    qint64 Waiting = 0;
    // Why the last attempt failed; empty when it worked.
    QString Problem;
    // When the next attempt is made, after a failure; in UTC.
    QDateTime NextAttempt;
    // The runs go over the network in the clear (TLabDatabase::Unencrypted).
    bool Unencrypted = false;

    // "Baza laboratorium: wysłane", "Baza laboratorium: czeka 3 (bez szyfrowania) …", in
    // local time. On the
    // window's thread: it reads the time zone.
    QString Text() const;
};
