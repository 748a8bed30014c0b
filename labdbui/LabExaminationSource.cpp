#include "LabExaminationSource.h"

#include <utility>

#include "LabExamination.h"
#include "LabReading.h"

TExaminationSource LabExaminationSource(std::function<TLabSettings()> settings, std::function<TLabWorker&()> worker)
{
    return {"baza laboratorium", [settings, worker](const TExaminationKey& key, TExaminationSource::TRead done) {
                ReadLaboratory<TExamination>(
                    settings, worker,
                    [key](TLabDatabase& database) {
                        TExamination examination{key, LabExaminationRuns(database, key.Subject, key.Day), {}};
                        std::vector<TLabRunKey> runs;
                        for (const TJournalRun& run : examination.Runs)
                            runs.push_back({run.Station, run.Run});
                        examination.Conclusions = LabConclusions(database, runs);
                        return examination;
                    },
                    [key, done = std::move(done)](const TExamination& examination, const QString& problem) {
                        // An examination that could not be read is still the one asked for.
                        if (problem.isEmpty())
                            done(examination, problem);
                        else
                            done(TExamination{key, {}, {}}, problem);
                    });
            }};
}
