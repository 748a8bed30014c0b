#include "LabRunSource.h"

#include <utility>

#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "LabMeasuredRuns.h"
#include "LabWorker.h"

namespace {

template <class TResult>
using TReading = std::function<TResult(TLabDatabase&)>;

// Runs reading on the worker and hands what it read, or why not, to done on the
// window's thread.
template <class TResult>
void Read(const std::function<TLabSettings()>& settings, const std::function<TLabWorker&()>& worker,
          TReading<TResult> reading, std::function<void(const TResult&, const QString&)> done)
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

}  // namespace

TRunSource LabRunSource(std::function<TLabSettings()> settings, std::function<TLabWorker&()> worker)
{
    using TRuns = std::vector<TMeasuredRun>;
    return {"baza laboratorium",
            [settings, worker](const QString& code, TRunSource::TRunsRead done) {
                Read<TRuns>(
                    settings, worker, [code](TLabDatabase& database) { return LabSubjectRuns(database, code); },
                    std::move(done));
            },
            [settings, worker](const TRunGroupFilter& filter, TRunSource::TRunsRead done) {
                Read<TRuns>(
                    settings, worker, [filter](TLabDatabase& database) { return LabGroupRuns(database, filter); },
                    std::move(done));
            },
            [settings, worker](TRunSource::TStationsRead done) {
                Read<QStringList>(
                    settings, worker, [](TLabDatabase& database) { return database.Stations(); }, std::move(done));
            }};
}
