/*
 * Judges a run and words the verdict, its reasons and figures as Qt strings, and converts the
 * stored lists both ways. JudgeValidity keeps the thresholds beside the assessment, and ReasonsOf
 * takes them from there, so reasons quote the limits the run was judged by. StimulusList pairs
 * with StimulusNumbers, and ReasonCodes with ReasonsFromCodes; a change to one format must be made
 * in both halves.
 */
#include "RunValidity.h"

#include "PolishPlural.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Count(long long count, const TPolishForms& forms)
{
    return Text(PolishCount(count, forms));
}

// "0,10 s".
QString Seconds(int hundredths)
{
    return QString("%1,%2 s").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
}

// part / whole in whole percent, rounded half up, as the reasons' words round; whole > 0.
long long WholePercent(long long part, long long whole)
{
    return (200 * part + whole) / (2 * whole);
}

// Picks the singular or plural noun by the count. The callers return "brak" for an empty list
// before coming here.
QString Numbered(const std::vector<int>& numbers)
{
    return QString(numbers.size() == 1 ? " (bodziec %1)" : " (bodźce %1)").arg(StimulusList(numbers));
}

// These words are stored, so changing one makes ReasonsFromCodes drop it from lists already
// written.
const char* CodeOf(TDoubtReason reason)
{
    switch (reason) {
    case TDoubtReason::Anticipations: return "anticipations";
    case TDoubtReason::Lapses: return "lapses";
    case TDoubtReason::Missed: return "missed";
    }
    return "";
}

}  // namespace

TRunValidity JudgeValidity(const TTestResults& results, const TValidityThresholds& thresholds)
{
    return {AssessValidity(results, thresholds), thresholds};
}

QString VerdictOf(const TRunValidity& judged)
{
    return Text(VerdictText(judged.Validity));
}

QStringList ReasonsOf(const TRunValidity& judged)
{
    QStringList reasons;
    for (const std::string& reason : ReasonTexts(judged.Validity, judged.Thresholds))
        reasons << Text(reason);
    return reasons;
}

QString CourseOf(const TRunValidity& judged)
{
    return Text(CourseText(judged.Validity));
}

QString AnticipationsText(const TValidity& validity)
{
    if (validity.Anticipations.empty())
        return "brak";
    return QString::number(validity.Anticipations.size()) + Numbered(validity.Anticipations);
}

QString LapsesText(const TValidity& validity)
{
    if (validity.Lapses.empty())
        return "brak";
    // The total is the answered stimuli, while MissedText counts against all those presented.
    return QString("%1 z %2 odpowiedzi").arg(validity.Lapses.size()).arg(validity.Answered) + Numbered(validity.Lapses);
}

QString MissedText(const TValidity& validity)
{
    // Returning here also keeps WholePercent from dividing by zero when nothing was presented and
    // nothing missed.
    if (validity.Missed == 0)
        return "brak";
    // For 5 missed of 49, WholePercent gives (1000 + 49) / 98 = 10 in whole numbers. The second
    // percent sign in "%3 %" has no digit after it, so arg leaves it as text.
    return QString("%1 z %2 (%3 %)")
        .arg(validity.Missed)
        .arg(Count(validity.Presented, {"bodźca", "bodźców", "bodźców"}))
        .arg(WholePercent(validity.Missed, validity.Presented));
}

// The anticipation limit is in hundredths of a second and padded to two digits: 5 reads "0,05 s".
QString ThresholdsText(const TValidityThresholds& thresholds)
{
    // After "od" every count takes the genitive: "od 1 antycypacji", "od 3 antycypacji".
    return QString("antycypacja poniżej %1; wątpliwy od %2 antycypacji, od %3 % zahamowań (ponad %4 × mediana), "
                   "od %5 % pominięć")
        .arg(Seconds(thresholds.AnticipationBelow))
        .arg(thresholds.DoubtfulAnticipations)
        .arg(thresholds.DoubtfulLapsePercent)
        .arg(thresholds.LapseFactor)
        .arg(thresholds.DoubtfulMissedPercent);
}

QString StimulusList(const std::vector<int>& numbers)
{
    QStringList items;
    for (const int number : numbers)
        items << QString::number(number);
    return items.join(", ");
}

// Each item is trimmed, and toInt rejects words and numbers too large for an int: "4, x, 17" gives
// 4 and 17. Order and duplicates are kept, and the range is not checked.
std::vector<int> StimulusNumbers(const QString& list)
{
    std::vector<int> numbers;
    for (const QString& item : list.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = item.trimmed().toInt(&ok);
        if (ok)
            numbers.push_back(number);
    }
    return numbers;
}

// Joined without a space, because ReasonsFromCodes compares each piece as it stands and would not
// match " missed".
QString ReasonCodes(const std::vector<TDoubtReason>& reasons)
{
    QStringList codes;
    for (const TDoubtReason reason : reasons)
        codes << CodeOf(reason);
    return codes.join(',');
}

// Unknown codes are dropped, and the order of the list is kept. A new reason has to be added to
// the inner list here as well as to CodeOf.
std::vector<TDoubtReason> ReasonsFromCodes(const QString& codes)
{
    std::vector<TDoubtReason> reasons;
    for (const QString& code : codes.split(',', Qt::SkipEmptyParts))
        for (const TDoubtReason reason : {TDoubtReason::Anticipations, TDoubtReason::Lapses, TDoubtReason::Missed})
            if (code == CodeOf(reason))
                reasons.push_back(reason);
    return reasons;
}

const QStringList& ValidityExportColumns()
{
    // Built once on the first call, so the returned reference stays valid until the program ends.
    static const QStringList columns{"doubtful",      "reasons",           "anticipations",
                                     "anticipation_stimuli", "lapses",     "lapse_stimuli",
                                     "first_third_mean_s",   "last_third_mean_s", "change_percent"};
    return columns;
}

QString JoinedReasons(const TRunValidity& judged)
{
    return ReasonsOf(judged).join("; ");
}
