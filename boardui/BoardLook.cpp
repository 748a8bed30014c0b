/*
 * Picks a tile's background and text colours from its view, and mutes them when the board no
 * longer follows the database. Silence is tested before the state, because a silent view still
 * carries the last known activity.
 */
#include "BoardLook.h"

namespace {

TTileColours StateColours(const TStationView& view)
{
    const QColor ink(20, 20, 20);
    if (view.Silent)
        return {QColor(183, 28, 28), Qt::white};
    if (!view.Activity)
        return {Qt::white, ink};
    switch (*view.Activity) {
    case TStationActivity::Ready: return {QColor(232, 240, 232), ink};
    case TStationActivity::SettingsSent: return {QColor(210, 227, 245), ink};
    case TStationActivity::Running: return {QColor(120, 170, 230), ink};
    case TStationActivity::Result: return {QColor(110, 200, 120), ink};
    case TStationActivity::Damaged: return {QColor(255, 183, 77), ink};
    case TStationActivity::LineLost: return {QColor(239, 120, 120), ink};
    case TStationActivity::Closed: return {QColor(200, 200, 200), QColor(90, 90, 90)};
    }
    // Reached only by a value that is none of the enumerators.
    return {Qt::white, ink};
}

QColor Washed(const QColor& colour)
{
    const QColor grey(215, 215, 215);
    // One part colour to three parts grey: a red of 183 becomes (183 + 645) / 4 = 207, so a trace
    // of the state's hue remains.
    return QColor((colour.red() + 3 * grey.red()) / 4, (colour.green() + 3 * grey.green()) / 4,
                  (colour.blue() + 3 * grey.blue()) / 4);
}

}  // namespace

TTileColours TileColours(const TStationView& view, bool current)
{
    const TTileColours colours = StateColours(view);
    if (current)
        return colours;
    return {Washed(colours.Background), QColor(110, 110, 110)};
}
