#pragma once

#include <functional>

#include "LabSettings.h"
#include "RunSource.h"

class TLabWorker;

// The laboratory database as a source of subjects' runs and group summaries: every
// reading is the worker's, on a connection of its own, and answers on the window's
// thread. settings: the laboratory's settings as they are when a reading starts.
TRunSource LabRunSource(std::function<TLabSettings()> settings, std::function<TLabWorker&()> worker);
