#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <utility>

#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "LabSettings.h"
#include "LabWorker.h"

// A reading of the laboratory database for a window: made on the worker with a
// connection of its own, its result, or why it could not be read, handed to done on
// the window's thread. settings: the laboratory's as they are when the reading starts.
template <class TResult>
void ReadLaboratory(const std::function<TLabSettings()>& settings, const std::function<TLabWorker&()>& worker,
                    std::function<TResult(TLabDatabase&)> reading,
                    std::function<void(const TResult&, const QString&)> done)
{
    TLabAddress address;
    try {
        address = TLabAddress::Parse(settings().Uri());
    } catch (const TLabDbError& error) {
        done({}, UnusableAddress(error));
        return;
    }
    worker().Post([address, reading = std::move(reading),
                   done = std::move(done)](const std::atomic<bool>& cancelled) mutable -> TLabWorker::TFollowUp {
        TResult read{};
        QString problem;
        try {
            TLabDatabase database(address);
            database.Open(cancelled);
            read = reading(database);
        } catch (const TLabDbError& error) {
            problem = error.Reason();
        }
        return [done = std::move(done), read = std::move(read), problem] { done(read, problem); };
    });
}
