#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "Measures.h"
#include "SubjectFacts.h"

// A run as a subject's progress and a group summary see it: whose and when, its
// configuration, and the value of every measure, read from the columns both stores
// keep (no frame is decoded), in the order of AllMeasures.
struct TMeasuredRun {
    using TValues = std::array<std::optional<long long>, AllMeasures.size()>;
    using TStens = std::array<std::optional<int>, AllMeasures.size()>;

    QString Station;
    qint64 Run = 0;
    // The moment, read in UTC: turning tens of thousands of moments into this
    // computer's time would cost more than reading them. Shown with toLocalTime().
    QDateTime RecordedAt;
    QString Subject;
    // A correction changed the code since; OriginalSubject is the code recorded.
    bool SubjectCorrected = false;
    QString OriginalSubject;
    // Who was examined, as the run now has it.
    TSubjectFacts Facts;
    QString Operator;
    QString Note;
    std::optional<int> Programme;
    // PR 1's tempo; the others are free-tempo.
    std::optional<int> Tempo;
    std::optional<int> Stimuli;
    // A reception without results: every measure is missing. The stores' readings
    // leave such runs out; a run loaded whole may be one.
    bool Damaged = false;
    // Whole hundredths of each measure's unit, as MeasureValue gives them from the frame;
    // nothing for "brak danych".
    TValues Values;
    // The sten of the run's newest scoring on each measure; nothing where it has none.
    TStens Stens;

    const std::optional<long long>& Value(TMeasure measure) const { return Values[std::size_t(measure)]; }
    const std::optional<int>& Sten(TMeasure measure) const { return Stens[std::size_t(measure)]; }
};
