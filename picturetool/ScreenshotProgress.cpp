/*
 * Builds a made-up laboratory's journal and then works the window's own controls to picture one
 * subject's progress and a month's summary. Filling comes first: the norm set is imported and
 * chosen, then each run is generated, recorded and scored against it. The pictures rely on that
 * data, since they filter by the same subject and ask for the month in which the other subjects
 * were tested.
 */
#include "ScreenshotProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <random>

#include "HistoryDialog.h"
#include "Journal.h"
#include "JournalNorms.h"
#include "NormChoices.h"
#include "ProgressWindow.h"
#include "RunScorer.h"
#include "ScreenshotSteps.h"
#include "SummaryWindow.h"
#include "UnitForm.h"
#include "WindowJournal.h"
#include "WindowProgress.h"

namespace {

const QString Subject = "K-017";
const QString Station = "stacja-1";
const QString NormSet = "Przykładowa norma";
// The same series, stimulus count and tempo stand as plain numbers in the norm rows and in each
// run's settings, so a change here has to be made there too.
const TConfiguration Configuration{1, 49, 50};

// A norm set for the demonstration's configuration, as a publisher's table would give
// it: each measure in ranges scoring stens 1-10 (lower is better but for the correct
// answers), its average stens 4-7 around the laboratory's typical values.
TNormSet DemonstrationNorms()
{
    TNormSet set{NormSet.toStdString(), 0, {}};
    int line = 1;
    // Adds ten adjoining ranges of width step for one measure, without gaps or overlaps; the
    // lowest has no lower bound and the highest no upper one, so every value gets a sten. With
    // first 30 and step 4, where lower is better, sten 10 is place 0 and takes everything up to
    // 33, sten 5 is place 5 and takes 50 to 53, and sten 1 is place 9 and takes 66 and more.
    const auto table = [&](TMeasure measure, long long first, long long step) {
        for (int sten = 1; sten <= 10; ++sten) {
            // The best sten for the lowest values, unless more is better.
            const int place = LowerIsBetter(measure) ? 10 - sten : sten - 1;
            const std::optional<long long> from = place == 0 ? std::nullopt
                                                             : std::optional<long long>(first + place * step);
            const std::optional<long long> to = place == 9 ? std::nullopt
                                                           : std::optional<long long>(first + (place + 1) * step - 1);
            set.Rows.push_back({++line, 1, 49, 50, measure, from, to, sten, std::nullopt});
        }
    };
    table(TMeasure::SredniCzas, 30, 4);
    table(TMeasure::MedianaCzasu, 30, 4);
    table(TMeasure::NajkrotszyCzas, 14, 3);
    table(TMeasure::Bledy, 0, 100);
    table(TMeasure::Poprawne, 3800, 100);
    table(TMeasure::Pominiete, 0, 100);
    return set;
}

// A run of 49 stimuli at tempo 50 whose reaction times scatter around mean hundredths.
TJournalRun DemonstrationRun(const QString& subject, const QDateTime& at, int mean, std::mt19937& random)
{
    std::normal_distribution<double> scatter(mean, mean / 5.0);
    std::bernoulli_distribution missed(0.04);
    TTestResults results;
    results.StimulusCount = 49;
    int answered = 0, sum = 0, longest = 0, shortest = 9999;
    for (int i = 0; i < 49; ++i) {
        if (missed(random)) {
            // A missed stimulus still gets an entry, so Times keeps one for each of the 49, but it
            // stays out of the sum, the extremes and the answered count.
            results.Times.push_back({0xFF, 0xFF});
            continue;
        }
        const int time = std::clamp(int(scatter(random)), 15, 150);
        results.Times.push_back({std::uint8_t(time / 100), std::uint8_t(time % 100)});
        ++answered;
        sum += time;
        longest = std::max(longest, time);
        shortest = std::min(shortest, time);
    }
    // Splits hundredths into whole seconds and the rest: 137 becomes 1 and 37.
    const auto pair = [](int time) { return TTimePair{std::uint8_t(time / 100), std::uint8_t(time % 100)}; };
    results.ErrorCount = unsigned(random() % 4);
    results.CorrectCount = unsigned(answered) - results.ErrorCount;
    // Integer division: 2940 / 50 gives 58, not 58.8.
    results.TotalTime = 49 * 60 / 50;
    results.LongestTime = pair(longest);
    results.ShortestTime = pair(shortest);
    // The divisor is at least 1, so a run with every stimulus missed doesn't divide by zero.
    results.MeanTime = pair(sum / std::max(answered, 1));
    // The run is built from an encoded frame together with the results it encodes, so the stored
    // bytes and the decoded values agree.
    const auto bytes = EncodeFrame(results);
    TJournalRun run = TJournalRun::Received(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), results);
    run.RecordedAt = at;
    run.Subject = subject;
    run.Station = Station;
    run.Operator = "a.nowak";
    run.Port = "COM1";
    run.Software = "2.0";
    run.Settings = TTestSettings{1, 50, THand::Right, TLayout::Fixed, 49};
    return run;
}

}  // namespace

// Also saves the norm choice to the station's preferences, not just to the journal at path, so the
// caller has to redirect the configuration folder beforehand.
void FillDemonstrationJournal(const QString& path)
{
    TJournal journal(path);
    TJournalNorms(journal).Import({DemonstrationNorms()}, "przykladowa-norma.csv", {Station, "a.nowak"});
    TNormChoices choices = TNormChoices::Load();
    choices.Choose(Configuration, {TNormChoice::TKind::Set, NormSet});
    choices.Save();
    // Every run scored as the console scores it when it is recorded.
    TRunScorer scorer(journal);
    const auto record = [&](TJournalRun& run) {
        journal.Record(run);
        scorer.Score({run, {TNormChoice::TKind::Set, NormSet}, 0, {}, {}, "a.nowak"},
                     [](const TJournalRun&, const QString&) {});
    };
    // A fixed seed, with one generator shared by all runs: adding, removing or reordering a draw
    // changes every run after it.
    std::mt19937 random(17);
    // The subject, about monthly for a year, with a retest on one day.
    const QDateTime first(QDate(2024, 4, 8), QTime(9, 15));
    // The mean falls by 2 hundredths a month, from 58 to 36, and the day shifts by 0 to 10 so the
    // dates look less regular. Month 7 lands on 18 November 2024 with mean 44, and its retest
    // follows an hour later with mean 46.
    for (int month = 0; month < 12; ++month) {
        TJournalRun run = DemonstrationRun(Subject, first.addMonths(month).addDays(month * 3 % 11), 58 - 2 * month,
                                           random);
        record(run);
        if (month == 7) {
            TJournalRun retest = DemonstrationRun(Subject, run.RecordedAt.addSecs(3600), 46, random);
            record(retest);
        }
    }
    // A month of the laboratory's other subjects.
    for (int i = 0; i < 60; ++i) {
        // Numbers run from K-100 to K-159, clear of the followed subject's K-017. Days stay within
        // 3 to 28 March 2025, inside the month the summary asks for.
        TJournalRun run = DemonstrationRun(QString("K-%1").arg(100 + i, 3, 10, QChar('0')),
                                           QDateTime(QDate(2025, 3, 3 + i % 26), QTime(8 + i % 9, 10 * (i % 6))),
                                           40 + int(random() % 25), random);
        record(run);
    }
}

bool SaveProgressPictures(TForm1& window, const QDir& folder)
{
    window.Journal().ActionHistoria->trigger();
    QApplication::processEvents();
    THistoryDialog* history = window.Journal().History();
    history->Filter->setText(Subject);
    history->ButtonPrzebieg->click();
    QApplication::processEvents();
    // The progress window is looked up by object name among the main window's children; if the
    // click opened none, the step fails here.
    auto* progress = window.findChild<TProgressWindow*>("ProgressWindow");
    if (!progress || !Save(progress, folder, "velmora-subject-progress.png"))
        return false;
    progress->close();
    history->close();

    window.Journal().Progress->ActionZestawienie->trigger();
    QApplication::processEvents();
    TSummaryWindow* summary = window.Journal().Progress->Summary();
    summary->From->setDate(QDate(2025, 3, 1));
    summary->To->setDate(QDate(2025, 3, 31));
    summary->ProgrammeBox->setCurrentIndex(1);
    summary->ButtonZestaw->click();
    QApplication::processEvents();
    return Save(summary, folder, "velmora-summary.png");
}
