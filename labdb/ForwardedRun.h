#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// A run of the local journal as it goes to the laboratory database: its number there,
// the values of the journal's columns as they are stored, and its stimuli.
struct TForwardedRun {
    // The journal's columns of runs that are sent, in the order of Values.
    static const QStringList& Columns();

    qint64 Run = 0;
    QVariantList Values;
    QList<int> Numbers;
    QVariantList Times;

    QVariant Value(const QString& column) const { return Values.value(Columns().indexOf(column)); }
};
