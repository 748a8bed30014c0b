#pragma once

// The pictures of "Karta badania" for the manual, from the demonstration journal of
// ScreenshotProgress: its subject's day with a retest.

class QDir;
class TForm1;

// The sheet as the history's context menu opens it, its laboratory's name and a
// conclusion written, into velmora-examination.png, and the sheet printed into
// velmora-examination.pdf; false when a file cannot be written.
bool SaveExaminationPictures(TForm1& window, const QDir& folder);
