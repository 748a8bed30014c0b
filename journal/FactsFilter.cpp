/*
 * Checks a subject's facts against each condition that is set and stops at the first mismatch.
 */
#include "FactsFilter.h"

bool TFactsFilter::Matches(const TSubjectFacts& facts) const
{
    // Must come first: the comparisons below dereference Age.
    if ((AgeFrom || AgeTo) && !facts.Age)
        return false;
    if (AgeFrom && *facts.Age < *AgeFrom)
        return false;
    if (AgeTo && *facts.Age > *AgeTo)
        return false;
    if (Sex && facts.Sex != Sex)
        return false;
    const std::string group = GroupKey(Group);
    return group.empty() || GroupKey(facts.Group) == group;
}
