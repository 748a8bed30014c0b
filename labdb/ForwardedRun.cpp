/*
 * Fixes the order in which a run's journal columns travel: a value is found by its column's place
 * here, so a name moved without its value would shift what is read.
 */
#include "ForwardedRun.h"

const QStringList& TForwardedRun::Columns()
{
    static const QStringList columns{"recorded_at", "subject",  "port",     "programme", "tempo",
                                     "hand",        "layout",   "stimuli",  "status",    "total_time",
                                     "errors",      "correct",  "longest",  "shortest",  "mean",
                                     "answered",    "missed",   "median",   "std_dev",   "frame",
                                     "operator",    "software", "sent",     "original_subject", "note",
                                     "age",         "sex",      "subject_group"};
    // A name not listed has index -1, for which Value gives an invalid QVariant.
    return columns;
}
