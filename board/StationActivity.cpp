/*
 * Turns a station's activity into a short code and into Polish words, and a code back into the
 * activity, all from one constant table that is indexed by the activity and searched row by row
 * for a code.
 */
#include "StationActivity.h"

#include <array>

namespace {

struct TActivityText {
    TStationActivity Activity;
    const char* Code;
    const char* Words;
};

// Rows must stand in the order of the enumerators' values, because TextOf takes the value as the
// index without checking it.
constexpr std::array<TActivityText, 7> Texts{{
    {TStationActivity::Ready, "ready", "gotowa"},
    {TStationActivity::SettingsSent, "settings", "parametry przesłane"},
    {TStationActivity::Running, "running", "badanie trwa"},
    {TStationActivity::Result, "result", "wynik"},
    {TStationActivity::Damaged, "damaged", "uszkodzone wyniki"},
    {TStationActivity::LineLost, "line_lost", "utracono połączenie z aparatem"},
    {TStationActivity::Closed, "closed", "konsola zamknięta"},
}};

const TActivityText& TextOf(TStationActivity activity)
{
    return Texts[std::size_t(activity)];
}

}  // namespace

QString ActivityCode(TStationActivity activity)
{
    return QString::fromLatin1(TextOf(activity).Code);
}

std::optional<TStationActivity> ActivityFromCode(const QString& code)
{
    for (const TActivityText& text : Texts)
        if (code == QLatin1String(text.Code))
            return text.Activity;
    // An unknown code, or a known one in other letter case, gives no activity.
    return std::nullopt;
}

QString ActivityWords(TStationActivity activity)
{
    return QString::fromUtf8(TextOf(activity).Words);
}
