#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "Conclusion.h"
#include "JournalRun.h"

// Which examination: the runs of one subject (codes compared as the histories compare
// them, whatever their case and surrounding spaces) on one calendar day of this
// computer, at one station or at any station of the laboratory.
struct TExaminationKey {
    QString Subject;
    QDate Day;
    // Empty: at any station.
    QString Station;

    bool operator==(const TExaminationKey&) const = default;
};

// The examination a run belongs to: its subject on its day, at its station, or at any
// station (the laboratory's examination).
TExaminationKey ExaminationOf(const TJournalRun& run, bool anyStation);

// A subject's visit: the runs with results (a damaged reception has no figures and is
// left out), oldest first, each with its newest scoring, and the conclusions anchored to
// any of them, oldest first: the last one is the examination's conclusion, the ones
// before it its trail.
struct TExamination {
    TExaminationKey Key;
    std::vector<TJournalRun> Runs;
    std::vector<TConclusion> Conclusions;

    // The newest conclusion; null when none was written.
    const TConclusion* Current() const;
    // The run a new conclusion is anchored to: the first one, which stays the first
    // however many runs follow it that day. Null without runs.
    const TJournalRun* Anchor() const;
    // "stacja-1 nr 3", or "nr 3" when the examination is one station's.
    QString RunName(const TJournalRun& run) const;
    // The stations and the operators of its runs, each once, in the order of the runs.
    QStringList Stations() const;
    QStringList Operators() const;
};

// The conclusions of both lists, each once (a conclusion is its station's number), in
// the order of their trail: by the moment they were written, then station and number.
std::vector<TConclusion> MergeConclusions(std::vector<TConclusion> conclusions, const std::vector<TConclusion>& more);
