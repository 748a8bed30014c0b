#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "Protocol.h"
#include "RunStatistics.h"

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
    // The station that recorded it, for a run of the laboratory database; empty for a
    // run of this console's own journal.
    QString Station;
    QString Subject;
    QString Port;
    // Nothing when START came without PRZEŚLIJ PARAMETRY in the console's life.
    std::optional<TTestSettings> Settings;
    QByteArray Frame;
    std::optional<TTestResults> Results;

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
    TRunStatistics Statistics() const;

    // As the window shows them: "01,23", or "--,--" when the apparatus did not report
    // it. Empty for a damaged reception.
    QString LongestText() const;
    QString ShortestText() const;
    QString MeanText() const;
    // The table's column 1: the time text of each stimulus, or "-----".
    QStringList StimulusTexts() const;
};

// The journal's words for the settings, as stored and exported.
QString HandName(THand hand);
QString LayoutName(TLayout layout);
std::optional<THand> HandFromName(const QString& name);
std::optional<TLayout> LayoutFromName(const QString& name);
