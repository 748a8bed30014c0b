#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Validity.h"

// The laboratory database's part in the thresholds of whether a run can be trusted,
// where the build and the station have one: its thresholds are read and set on a
// thread of their own, the answer (the thresholds, or why not) on the caller's.
struct TLaboratoryThresholds {
    using TAnswer = std::function<void(const std::optional<TValidityThresholds>& thresholds, const QString& problem)>;

    std::function<bool()> IsConfigured;
    std::function<void(TAnswer)> Read;
    std::function<void(const TValidityThresholds&, TAnswer)> Save;

    bool Available() const { return IsConfigured && IsConfigured(); }
};
