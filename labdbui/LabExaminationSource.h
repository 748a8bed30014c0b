#pragma once

#include <functional>

#include "ExaminationSource.h"
#include "LabSettings.h"

class TLabWorker;

// The laboratory database as a source of examinations: a subject's runs of a day at
// every station and the conclusions every station has forwarded, read on the worker.
TExaminationSource LabExaminationSource(std::function<TLabSettings()> settings, std::function<TLabWorker&()> worker);
