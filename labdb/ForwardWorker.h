#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "ForwardStatus.h"
#include "ForwardTiming.h"
#include "LabAddress.h"
#include "LabSettings.h"
#include "Validity.h"

class QTimer;
class TForwardQueue;
class TLabDatabase;

// The forwarder's work, on the forwarder's thread (TLabForwarder), each call handed over
// to it there. A step sends what the journal has waiting, in batches, and a timer brings
// the next one: the poll after a step that worked, a pause that grows after each one
// that failed. A run recorded meanwhile starts a step at once after a poll, and is only
// counted during a pause; an unusable address waits for other settings.
class TForwardWorker : public QObject {
public:
    using TStatusHandler = std::function<void(const TForwardStatus&)>;
    // The laboratory's thresholds, read from the database of target ("host:port/name").
    using TThresholdsHandler = std::function<void(const QString& target, const TValidityThresholds&)>;

    // Statuses go to onStatus on the receiver's thread, and the laboratory's thresholds,
    // read at every step, to onThresholds when they are new. changesSent counts the
    // settings handed over to Reconfigure so far; cancelled cuts a wait for the server
    // short.
    TForwardWorker(const QString& journalPath, const TLabSettings& settings, const TForwardTiming& timing,
                   QObject* receiver, TStatusHandler onStatus, TThresholdsHandler onThresholds,
                   const std::atomic<int>& changesSent, const std::atomic<bool>& cancelled);
    ~TForwardWorker() override;

    // The first step, with the settings given at the start, at a lower priority than the
    // window's thread: where the cores are few, the window goes first.
    void Begin();
    void Nudge();
    void RetryNow();
    void Reconfigure(const TLabSettings& settings);

private:
    enum class TState { Unusable, Polling, Pausing };

    void Apply();
    void Step();
    void Send(TForwardStatus& status);
    void SendAssessment();
    // Conclusions of examinations name their runs, which need not have gone first.
    void SendConclusions();
    void SendValidity();
    void ReadThresholds();
    void Publish(const TForwardStatus& status) const;
    // Other settings are on their way: the step under way stops after its batch.
    bool ChangeComing() const { return FChangesSent != FChangesTaken; }

    const QString FJournalPath;
    const TForwardTiming FTiming;
    // Outlives the forwarder.
    QObject* const FReceiver;
    const TStatusHandler FOnStatus;
    const TThresholdsHandler FOnThresholds;
    const std::atomic<int>& FChangesSent;
    const std::atomic<bool>& FCancelled;
    QTimer* const FTimer;

    TLabSettings FSettings;
    int FChangesTaken = 0;
    std::optional<TLabAddress> FAddress;
    QString FAddressProblem;
    std::unique_ptr<TForwardQueue> FQueue;
    std::unique_ptr<TLabDatabase> FDatabase;
    TState FState = TState::Unusable;
    std::chrono::milliseconds FPause{0};
    // The status of the failed step a pause follows.
    TForwardStatus FPaused;
    // The laboratory's thresholds as last handed over, for the database set.
    std::optional<TValidityThresholds> FThresholds;
};
