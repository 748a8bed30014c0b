#pragma once

#include <QString>

#include "JournalRun.h"

// Which run this is, in one line: the station (when the run names one), the run number,
// the local date and time, the subject with the facts given and the programme, e.g.
// "Stacja lab-2, nr 17, 14.03.2025 09:26:53, Badany: K-17 (34 lata, M), PR 2". It heads
// everything a run window shows or copies, so nothing taken from one is left unnamed.
QString RunIdentity(const TJournalRun& run);
