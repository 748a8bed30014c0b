#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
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
    // "Kierowcy kat. C 2019, wersja 2"; "normy pracowni (baza laboratorium), 1.01.2024–31.12.2024";
    // with the stratum every measure was scored in, when they share one: "Kierowcy 2024,
    // wersja 1: 55–64 lata, K", "normy pracowni: 55–64 lata, M (baza laboratorium), cały okres".
    QString NormText() const;
    // The stratum of every measure scored against a table or a group (empty: all
    // subjects); nothing when measures were scored in different strata.
    std::optional<QString> CommonStratum() const;
    // "od 1.01.2024 do 31.12.2024", "od 1.01.2024", "do 31.12.2024", "cały okres".
    QString PeriodText() const;
    // The norms a measure was scored against: "Kierowcy kat. C 2019, wersja 2", "…, wersja 2:
    // 55–64 lata, K"; "normy pracowni, N=154", "normy pracowni: 55–64 lata, M, N=154", and
    // below EnoughForNorms "normy pracowni, mało danych (N=12)".
    QString NormTextOf(const TMeasureScore& score) const;
    // "Ocena z 4.03.2025 10:12, operator ola" (in this computer's time).
    QString MadeText() const;
    // The score of a measure, when the scoring has one.
    const TMeasureScore* Of(TMeasure measure) const;
    // The stores' words for where the group came from: "laboratory", "journal", empty.
    QString GroupSourceName() const;
    static TGroupSource GroupSourceFromName(const QString& name);
};

// As the run window, the report and the exports show a score: the raw value ("00,45",
// "42"), the sten, the percentile ("84,6"), and the band or what stands for it
// ("przeciętny", "poza tabelą", "brak danych"); empty where there is none.
QString RawText(const TMeasureScore& score);
QString StenText(const TMeasureScore& score);
QString PercentileShown(const TMeasureScore& score);
QString WordOf(const TMeasureScore& score);
// "Średni czas reakcji".
QString CaptionOf(TMeasure measure);

// The stores' words for an outcome: "scored", "no_data", "outside_table", "no_group",
// "outside_strata", and for the facts a subject lacked "no_age", "no_sex",
// "no_subject_group", joined by "+" when several were ("no_age+no_sex").
QString OutcomeName(const TMeasureScore& score);
// Sets the score's outcome (and missing facts); "no_data" for a word it does not know.
void ReadOutcome(const QString& name, TMeasureScore& score);
