#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "MeasuredRun.h"
#include "MeasuredRuns.h"

// Where a window of subjects' runs and summaries reads them: this station's journal or
// the laboratory database. A reading answers on the window's thread, at once (the
// journal) or when the worker is done (the laboratory); the answer is the runs, or the
// reason they could not be read.
struct TRunSource {
    using TRunsRead = std::function<void(const std::vector<TMeasuredRun>& runs, const QString& problem)>;
    using TStationsRead = std::function<void(const QStringList& stations, const QString& problem)>;

    // "dziennik tej stacji", "baza laboratorium".
    QString Name;
    // Every run of the subject, oldest first; corrected codes follow their trail.
    std::function<void(const QString& code, TRunsRead done)> SubjectRuns;
    std::function<void(const TRunGroupFilter& filter, TRunsRead done)> GroupRuns;
    // The stations whose runs it has.
    std::function<void(TStationsRead done)> Stations;
};
