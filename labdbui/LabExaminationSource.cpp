/*
 * Makes an examination, one subject's runs and conclusions of a day, readable from the laboratory
 * database. The returned source pairs a name with a function that posts the reading to the worker
 * and hands the result to done.
 */
#include "LabExaminationSource.h"

#include <utility>

#include "LabExamination.h"
#include "LabReading.h"

TExaminationSource LabExaminationSource(std::function<TLabSettings()> settings, std::function<TLabWorker&()> worker)
{
    return {"baza laboratorium", [settings, worker](const TExaminationKey& key, TExaminationSource::TRead done) {
                // If the address cannot be parsed, done is called before this returns.
                ReadLaboratory<TExamination>(
                    settings, worker,
                    [key](TLabDatabase& database) {
                        TLabExamination read = LabExaminationOf(database, key.Subject, key.Day);
                        return TExamination{key, std::move(read.Runs), std::move(read.Conclusions)};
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
