/*
 * Supplies the statement that indexes the journal's runs by subject_group.
 */
#include "FactsIndexes.h"

QStringList JournalFactsIndexes()
{
    return {"CREATE INDEX runs_subject_group ON runs(subject_group)"};
}
