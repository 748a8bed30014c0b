/*
 * Makes run records from receptions and turns their values into text. Received stores the frame
 * with its results and DamagedReception the bytes alone; the texts of times come out empty when
 * there are no results. MomentText shows a moment with its own offset, while StoredTime converts
 * it to UTC first.
 */
#include "JournalRun.h"

#include <QStringList>
#include <cstdlib>

#include "TimeText.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The pointer to member picks the time to show, so longest, shortest and mean treat missing
// results alike.
QString SummaryText(const std::optional<TTestResults>& results, TTimePair TTestResults::*pair)
{
    return results ? Text(TimeOrBlank(PairText((*results).*pair))) : QString();
}

}  // namespace

TJournalRun TJournalRun::Received(const QByteArray& frame, const TTestResults& results)
{
    TJournalRun run;
    run.Frame = frame;
    run.Results = results;
    return run;
}

TJournalRun TJournalRun::DamagedReception(const QByteArray& bytes)
{
    TJournalRun run;
    run.Frame = bytes;
    return run;
}

QDateTime TJournalRun::Now()
{
    QDateTime local = QDateTime::currentDateTime();
    local = local.addMSecs(-local.time().msec());
    // Fixes the offset in force now, so the moment reads the same if the computer's time zone
    // changes later.
    return local.toOffsetFromUtc(local.offsetFromUtc());
}

QString TJournalRun::Status() const
{
    return IsDamaged() ? QStringLiteral("damaged") : QStringLiteral("ok");
}

QString TJournalRun::RecordedAtText() const
{
    return MomentText(RecordedAt);
}

QString TJournalRun::StoredTimeText() const
{
    return StoredTime(RecordedAt);
}

std::optional<int> TJournalRun::UsedTempo() const
{
    // A tempo may be set for a programme that has none; it is then not reported as used.
    if (!Settings || !ProgrammeHasTempo(Settings->Programme))
        return std::nullopt;
    return Settings->Tempo;
}

QString TJournalRun::Title() const
{
    QString title = Run ? QString("Wynik badania nr %1").arg(Run) : QString("Wynik badania");
    if (!Station.isEmpty())
        title += QString(", stacja %1").arg(Station);
    return title;
}

TRunStatistics TJournalRun::Statistics() const
{
    return Results ? ComputeStatistics(*Results) : TRunStatistics{};
}

QString TJournalRun::LongestText() const
{
    return SummaryText(Results, &TTestResults::LongestTime);
}

QString TJournalRun::ShortestText() const
{
    return SummaryText(Results, &TTestResults::ShortestTime);
}

QString TJournalRun::MeanText() const
{
    return SummaryText(Results, &TTestResults::MeanTime);
}

QStringList TJournalRun::StimulusTexts() const
{
    QStringList texts;
    if (!Results)
        return texts;
    // A stimulus without a time still gets a text, so that positions in the list match the
    // stimuli.
    for (const TTimePair pair : Results->Times)
        texts << (pair.HasStimulusTime() ? Text(PairText(pair)) : Text(std::string(NoStimulusTimeText)));
    return texts;
}

QString MomentText(const QDateTime& moment)
{
    const int offset = moment.offsetFromUtc();
    // The sign is written separately, so the division works on a positive number: an offset of
    // -12600 seconds is 210 minutes and gives "-03:30".
    const int minutes = std::abs(offset) / 60;
    return moment.toString("yyyy-MM-ddTHH:mm:ss") + (offset < 0 ? "-" : "+") +
           QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

QString StoredTime(const QDateTime& moment)
{
    // One zone and a fixed width make these texts sort in order of time: 14:05:09 at +02:00 is
    // written as 12:05:09Z.
    return moment.toUTC().toString("yyyy-MM-ddTHH:mm:ss'Z'");
}

QString HandName(THand hand)
{
    return hand == THand::Left ? QStringLiteral("left") : QStringLiteral("right");
}

QString LayoutName(TLayout layout)
{
    return layout == TLayout::Random ? QStringLiteral("random") : QStringLiteral("fixed");
}

// Compares with what HandName writes, so the spelling has one home. Case matters, and an unknown
// name gives nothing rather than a default hand.
std::optional<THand> HandFromName(const QString& name)
{
    if (name == HandName(THand::Left))
        return THand::Left;
    if (name == HandName(THand::Right))
        return THand::Right;
    return std::nullopt;
}

std::optional<TLayout> LayoutFromName(const QString& name)
{
    if (name == LayoutName(TLayout::Random))
        return TLayout::Random;
    if (name == LayoutName(TLayout::Fixed))
        return TLayout::Fixed;
    return std::nullopt;
}
