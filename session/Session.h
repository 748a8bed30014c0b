#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "JournalRun.h"
#include "Protocol.h"
#include "ShownTable.h"
#include "StationIdentity.h"

// What this console's window is about, apart from its widgets: the settings sent to the
// apparatus, whether a run is awaited, the receptions of the line, the run and the
// table shown, and the subject code they are recorded under. The window tells it what
// happened; the window itself, the journal, the laboratory forwarder, the chart and the
// exports learn it from here, never from widget texts. Lives on the window's thread.
class TSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // What PRZEŚLIJ PARAMETRY sent last in this console's life; nothing before the first.
    const std::optional<TTestSettings>& SentSettings() const { return FSentSettings; }
    void SettingsSent(const TTestSettings& settings);
    // NOWY reset the apparatus: it is ready for the next run.
    void ApparatusReset();

    bool RunAwaited() const { return FRunAwaited; }
    // The programme checked when the awaited run started: the option groups are
    // disabled while it is awaited, so its result is that programme's.
    int RunProgramme() const { return FRunProgramme; }
    void RunStarted(int checkedProgramme);
    void WaitEnded();

    // The station and operator every reception is recorded under.
    const TStationIdentity& Identity() const { return FIdentity; }
    void SetIdentity(const TStationIdentity& identity);

    const QString& Subject() const { return FSubject; }
    void SetSubject(const QString& code);
    // The subject's age, sex and group every reception is recorded with.
    const TSubjectFacts& Facts() const { return FFacts; }
    void SetFacts(const TSubjectFacts& facts);
    // The thresholds every reception with results is judged with as it is stamped: the
    // laboratory's or the station's (ValiditySettings.h), the defaults until told.
    const TValidityThresholds& Thresholds() const { return FThresholds; }
    void SetThresholds(const TValidityThresholds& thresholds);

    // A valid frame from the line, stamped with the time, the subject, the settings sent
    // and the port, and judged whether it can be trusted: it becomes the run shown. Received goes out before ShownChanged, so
    // the run is recorded before it is presented.
    void FrameReceived(const QByteArray& frame, const TTestResults& results, const QString& port);
    // Bytes without a valid frame among them; the run shown stays.
    void DamagedReceived(const QByteArray& bytes, const QString& port);
    // The line of the named port hung up or failed.
    void LineLost(const QString& port);

    // Demonstration data: a table without a run behind it; the run shown stays.
    void ShowDemonstration(const TShownTable& table);

    // The last run received, with its identity; nothing before the first.
    const std::optional<TJournalRun>& ShownRun() const { return FShownRun; }
    const TShownTable& Table() const { return FTable; }
    // The journal gave a reception its number; the run shown takes it if it is that one.
    void Recorded(const TJournalRun& run);
    // A recorded run was scored; the run shown takes its scoring if it is that one.
    void Scored(const TJournalRun& run);

signals:
    void SettingsWereSent();
    void ApparatusWasReset();
    void IdentityChanged();
    void RunAwaitedChanged(bool awaited);
    // A reception of the line, stamped, frame or damaged, before anything shows it.
    void Received(const TJournalRun& run);
    void LineWasLost(const QString& port);
    // The run shown or the table changed.
    void ShownChanged();
    // The journal recorded a reception under the number it carries now.
    void RunRecorded(const TJournalRun& run);
    // A recorded run was scored; it carries its newest scoring.
    void RunScored(const TJournalRun& run);

private:
    TJournalRun Stamped(TJournalRun run, const QString& port) const;
    void SetRunAwaited(bool awaited);

    std::optional<TTestSettings> FSentSettings;
    bool FRunAwaited = false;
    int FRunProgramme = 0;
    QString FSubject;
    TSubjectFacts FFacts;
    TValidityThresholds FThresholds;
    TStationIdentity FIdentity;
    std::optional<TJournalRun> FShownRun;
    TShownTable FTable;
};
