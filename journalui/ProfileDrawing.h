#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "RunScoring.h"

class QPainter;

// A profile of scores on a printed page, drawn in lines and text so that a PDF keeps it
// sharp: a row per measure with its raw value, its sten marked on a 1-10 scale whose
// average band (4-7) is shaded, the marks joined, and the sten, the percentile and the
// band in words. Everything is drawn from top across width and returns the height it
// took.

// One measure's row: the texts of its columns and the sten its mark stands at (none:
// no mark).
struct TProfileRow {
    QString Caption;
    QString Raw;
    QString Sten;
    QString Percentile;
    QString Level;
    std::optional<int> Mark;
};

// The rows of a scoring as the report shows them; a score of the laboratory's own norms
// with too small a group says so in its level.
std::vector<TProfileRow> ProfileRowsOf(const TRunScoring& scoring);
// The scale's header: Miara, Wynik, 1 … 10, Sten, Centyl, Poziom.
int DrawProfileHeader(QPainter& painter, int top, int width);
// The rows under a header, the band shaded behind them and their marks joined.
int DrawProfileRows(QPainter& painter, int top, int width, std::span<const TProfileRow> rows);
int ProfileRowsHeight(std::size_t rows);
// What the bands of stens mean, under a profile.
int DrawProfileNote(QPainter& painter, int top, int width);
int ProfileNoteHeight();

// The report's profile of one scoring: its title and norms, the header, the rows and
// the note.
int DrawProfile(QPainter& painter, int top, int width, const TRunScoring& scoring);
