/*
 * Offers the laboratory database as a source of runs by subject code, runs by group filter, and
 * station names. Each of the three functions posts its reading through ReadLaboratory, which calls
 * done at once with the reason if the address cannot be parsed.
 */
#include "LabRunSource.h"

#include <utility>

#include "LabMeasuredRuns.h"
#include "LabReading.h"

TRunSource LabRunSource(std::function<TLabSettings()> settings, std::function<TLabWorker&()> worker)
{
    using TRuns = std::vector<TMeasuredRun>;
    return {"baza laboratorium",
            [settings, worker](const QString& code, TRunSource::TRunsRead done) {
                // The code is copied into the reading, which may run after this call has returned.
                ReadLaboratory<TRuns>(
                    settings, worker, [code](TLabDatabase& database) { return LabSubjectRuns(database, code); },
                    std::move(done));
            },
            [settings, worker](const TRunGroupFilter& filter, TRunSource::TRunsRead done) {
                ReadLaboratory<TRuns>(
                    settings, worker, [filter](TLabDatabase& database) { return LabGroupRuns(database, filter); },
                    std::move(done));
            },
            [settings, worker](TRunSource::TStationsRead done) {
                ReadLaboratory<QStringList>(
                    settings, worker, [](TLabDatabase& database) { return database.Stations(); }, std::move(done));
            }};
}
