#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "Protocol.h"
#include "RunScoring.h"
#include "RunStatistics.h"
#include "RunValidity.h"
#include "SubjectFacts.h"

// One reception as the journal keeps it: who and where, the settings sent last, the
// bytes that came and, unless the reception was damaged, their decoded results.
class TJournalRun {
public:
    // A result frame that was presented; frame holds its 328 bytes.
    static TJournalRun Received(const QByteArray& frame, const TTestResults& results);
    // Bytes that came without a valid frame among them.
    static TJournalRun DamagedReception(const QByteArray& bytes);
    // The local time with its offset, to the second, as it is stored.
    static QDateTime Now();

    // The run number the journal gave it; 0 until it is recorded.
    qint64 Run = 0;
    QDateTime RecordedAt;
    // The station that recorded it; with Run, the run's key everywhere. Empty only for a
    // run recorded before stations were named.
    QString Station;
    // The current subject code: the one recorded, or the last correction's.
    QString Subject;
    // A correction changed the code since; OriginalSubject is the code recorded.
    bool SubjectCorrected = false;
    QString OriginalSubject;
    // The subject's age, sex and group as the fields held them at START, or as corrected.
    TSubjectFacts Facts;
    QString Port;
    // Who ran the test, and the version of the program that recorded it; empty for a run
    // recorded before they were kept.
    QString Operator;
    QString Software;
    // The last note attached to the run afterwards; empty when none was.
    QString Note;
    // Nothing when START came without PRZEŚLIJ PARAMETRY in the console's life.
    std::optional<TTestSettings> Settings;
    QByteArray Frame;
    std::optional<TTestResults> Results;
    // The newest scoring of the run, when it has one.
    std::optional<TRunScoring> Scoring;
    // Whether the run can be trusted, judged when it was received; nothing for a damaged
    // reception and for a run stored before runs were judged.
    std::optional<TRunValidity> Validity;

    bool IsDamaged() const { return !Results; }
    // The same reception of the line, recorded or not: the same moment and the same bytes.
    bool IsSameReception(const TJournalRun& other) const
    {
        return RecordedAt == other.RecordedAt && Frame == other.Frame;
    }
    // The status column: "ok" or "damaged".
    QString Status() const;
    // ISO 8601 with the offset always written out: 2025-03-14T09:26:53+01:00.
    QString RecordedAtText() const;
    // ISO 8601 in UTC, as the journal stores it: 2025-03-14T08:26:53Z.
    QString StoredTimeText() const;
    // The tempo the apparatus ran at: only programme 1 keeps one, the others are free
    // (the tempo sent with them is in the settings all the same).
    std::optional<int> UsedTempo() const;
    TRunStatistics Statistics() const;
    // "Wynik badania nr 3, stacja A": every station numbers its runs from 1.
    QString Title() const;

    // As the window shows them: "01,23", or "--,--" when the apparatus did not report
    // it. Empty for a damaged reception.
    QString LongestText() const;
    QString ShortestText() const;
    QString MeanText() const;
    // The table's column 1: the time text of each stimulus, or "-----".
    QStringList StimulusTexts() const;
};

// ISO 8601 in UTC, as the journal stores moments: 2025-03-14T08:26:53Z.
QString StoredTime(const QDateTime& moment);
// ISO 8601 with the offset always written out, as exports write moments:
// 2025-03-14T09:26:53+01:00.
QString MomentText(const QDateTime& moment);
// Only programme 1 runs at a tempo; the others are free-tempo.
inline bool ProgrammeHasTempo(int programme)
{
    return programme == 1;
}

// The journal's words for the settings, as stored and exported.
QString HandName(THand hand);
QString LayoutName(TLayout layout);
std::optional<THand> HandFromName(const QString& name);
std::optional<TLayout> LayoutFromName(const QString& name);
