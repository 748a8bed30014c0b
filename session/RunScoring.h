#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

#include "MeasureScore.h"

// One scoring of a run: the norms it was made against, when and by whom, and what each
// measure scored. Every scoring is kept; the newest is the one shown.
struct TRunScoring {
    // Where the laboratory's own norms came from.
    enum class TGroupSource { None, Laboratory, Journal };

    // The store's number of it; 0 before it is kept.
    qint64 Id = 0;
    // A norm set's name and version; empty and 0 for the laboratory's own norms.
    QString NormSet;
    int Version = 0;
    TGroupSource Group = TGroupSource::None;
    // The laboratory's own norms: the runs recorded in this period, either end open.
    QDate PeriodFrom;
    QDate PeriodTo;
    QDateTime ScoredAt;
    QString Operator;
    std::vector<TMeasureScore> Scores;

    bool IsLaboratory() const { return NormSet.isEmpty(); }
    // The norm_set column: the set's name, or "normy pracowni".
    QString NormSetName() const;
    // "Kierowcy kat. C 2019, wersja 2"; "normy pracowni (baza laboratorium), 1.01.2024–31.12.2024".
    QString NormText() const;
    // "od 1.01.2024 do 31.12.2024", "od 1.01.2024", "do 31.12.2024", "cały okres".
    QString PeriodText() const;
    // The score of a measure, when the scoring has one.
    const TMeasureScore* Of(TMeasure measure) const;
    // The stores' words for where the group came from: "laboratory", "journal", empty.
    QString GroupSourceName() const;
    static TGroupSource GroupSourceFromName(const QString& name);
};

// The stores' words for an outcome: "scored", "no_data", "outside_table", "no_group".
QString OutcomeName(TScoreOutcome outcome);
TScoreOutcome OutcomeFromName(const QString& name);
