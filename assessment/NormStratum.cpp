/*
 * Decides whether a stratum of subjects covers a given person, whether two strata can share one,
 * and how a stratum or a lack of facts reads in Polish. A missing age end, sex or group sets no
 * limit. Groups are compared through GroupKey, not by their text as written.
 */
#include "NormStratum.h"

#include <vector>

#include "PolishPlural.h"

namespace {

bool InAgeRange(const TStratum& stratum, int age)
{
    return (!stratum.AgeFrom || *stratum.AgeFrom <= age) && (!stratum.AgeTo || age <= *stratum.AgeTo);
}

// Open ends reach every age.
bool AgesOverlap(const TStratum& a, const TStratum& b)
{
    if (!a.HasAge() || !b.HasAge())
        return true;
    // Two ranges meet when each starts no later than the other ends: 18–24 and 24–30 share 24,
    // while 18–24 and 25–30 share nothing.
    return (!a.AgeFrom || !b.AgeTo || *a.AgeFrom <= *b.AgeTo) && (!b.AgeFrom || !a.AgeTo || *b.AgeFrom <= *a.AgeTo);
}

}  // namespace

int TStratum::Given() const
{
    // Age counts once, whether one end or both are given, so the result runs from 0 to 3.
    return (HasAge() ? 1 : 0) + (Sex ? 1 : 0) + (Group.empty() ? 0 : 1);
}

TMissingFacts& TMissingFacts::operator|=(const TMissingFacts& other)
{
    Age = Age || other.Age;
    Sex = Sex || other.Sex;
    Group = Group || other.Group;
    return *this;
}

// A known fact that contradicts the stratum outweighs an unknown one: a man of unknown age is
// Outside a stratum of women aged 18–24, not Unknown.
TStratumFit FitOf(const TStratum& stratum, const TSubjectFacts& facts, TMissingFacts* missing)
{
    TMissingFacts lacking;
    if (stratum.HasAge()) {
        if (!facts.Age)
            lacking.Age = true;
        else if (!InAgeRange(stratum, *facts.Age))
            return TStratumFit::Outside;
    }
    if (stratum.Sex) {
        if (!facts.Sex)
            lacking.Sex = true;
        else if (*facts.Sex != *stratum.Sex)
            return TStratumFit::Outside;
    }
    if (!stratum.Group.empty()) {
        const std::string key = GroupKey(facts.Group);
        if (key.empty())
            lacking.Group = true;
        else if (key != GroupKey(stratum.Group))
            return TStratumFit::Outside;
    }
    // Reached only for Covers and Unknown; on Outside the caller's value is left as it was. It is
    // overwritten, not merged.
    if (missing)
        *missing = lacking;
    return lacking.Any() ? TStratumFit::Unknown : TStratumFit::Covers;
}

bool Overlap(const TStratum& a, const TStratum& b)
{
    return AgesOverlap(a, b) && (!a.Sex || !b.Sex || *a.Sex == *b.Sex) &&
           (a.Group.empty() || b.Group.empty() || GroupKey(a.Group) == GroupKey(b.Group));
}

std::string AgeRangeText(const std::optional<int>& from, const std::optional<int>& to)
{
    // After "od" and "do" the noun is always "lat" for the ages a subject may have.
    if (from && to && *from == *to)
        return PolishCount(*from, {"rok", "lata", "lat"});
    // The noun agrees with the upper age, the number it follows.
    if (from && to)
        return std::to_string(*from) + "–" + std::to_string(*to) + " " +
               std::string(PolishForm(*to, {"rok", "lata", "lat"}));
    if (from)
        return "od " + std::to_string(*from) + " lat";
    if (to)
        return "do " + std::to_string(*to) + " lat";
    return {};
}

std::string StratumText(const TStratum& stratum)
{
    std::string text = AgeRangeText(stratum.AgeFrom, stratum.AgeTo);
    const auto add = [&text](std::string_view part) {
        if (!text.empty())
            text += ", ";
        text += part;
    };
    if (stratum.Sex)
        add(SexLetter(*stratum.Sex));
    if (!stratum.Group.empty())
        add(stratum.Group);
    return text;
}

std::string MissingFactsText(const TMissingFacts& missing)
{
    std::vector<std::string> facts;
    if (missing.Age)
        facts.push_back("wieku");
    if (missing.Sex)
        facts.push_back("płci");
    if (missing.Group)
        facts.push_back("grupy");
    if (facts.empty())
        return {};
    std::string text = "brak " + facts[0];
    // The last fact is joined with "i" and those before it with commas: "brak wieku, płci i grupy
    // badanego".
    for (std::size_t i = 1; i < facts.size(); ++i)
        text += (i + 1 == facts.size() ? " i " : ", ") + facts[i];
    return text + " badanego";
}
