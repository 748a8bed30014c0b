#pragma once

// The steps of velmora-screenshot that its main file shares with the laboratory
// database's part, which the build decides (picturetool/CMakeLists.txt): ScreenshotLab.cpp
// where the build has the database, NoScreenshotLab.cpp where it has none.

#include <functional>

class QDir;
class QString;
class QWidget;
class TForm1;

// Runs the event loop until done() holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
// Saves the widget's picture as <folder>/<name> and prints the file's path; false (with
// the reason on stderr) when it cannot be written.
bool Save(QWidget* widget, const QDir& folder, const QString& name);

// With a laboratory database set, waits until it has taken the runs.
void AwaitLabDatabase(TForm1& window);
// With a laboratory database set, renders "Baza laboratorium…" after its connection test,
// "Historia pracowni…" and "Pracownia…"; false when a file cannot be written.
bool SaveLabDatabase(TForm1& window, const QDir& folder);
