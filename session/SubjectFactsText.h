#pragma once

#include <QDate>
#include <QString>

#include "SubjectFacts.h"

// The subject's facts as the windows, reports and exports write them.

// "34 lata", "1 rok", "65 lat"; empty without an age.
QString AgeText(const std::optional<int>& age);
// "K", "M"; empty without one.
QString SexText(const std::optional<TSex>& sex);
// "34 lata, M, kierowcy zawodowi", leaving out what is not given; empty for none.
QString FactsText(const TSubjectFacts& facts);
// The age a subject had on `then` has grown by the whole years passed until `today`:
// 34 on 2024-06-10 is 35 on 2025-06-10 and still 34 on 2025-06-09. A birthday between
// the two days is unknown, so only whole years count, never a guess.
int AgeOn(int age, const QDate& then, const QDate& today);
