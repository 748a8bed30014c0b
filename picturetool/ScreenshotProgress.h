#pragma once

// The pictures of "Przebieg badanego" and "Zestawienie…" for the manual, from a
// demonstration journal in a folder of its own, never the user's journal.

class QDir;
class QString;
class TForm1;

// Fills the journal at path with a demonstration laboratory's runs: one subject tested
// about once a month for a year, getting quicker, and a month of other subjects.
void FillDemonstrationJournal(const QString& path);
// The subject's runs, opened from the history as an operator opens them, and the
// month's summary; false when a file cannot be written.
bool SaveProgressPictures(TForm1& window, const QDir& folder);
