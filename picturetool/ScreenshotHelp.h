#pragma once

// velmora-screenshot --f1: F1 pressed in each window that has a section of the manual,
// and each window saved with the manual beside it as it opened.

#include <functional>

class QDir;
class QString;
class QWidget;
class TForm1;

// Makes the demonstration journal's runs this station's own, so that what a station may do
// only with its own runs (correct, attach a note, score again) is open.
void BecomeDemonstrationStation();

// Presses F1 in the shown window as an operator does (in its focused control) and saves the
// window with the manual beside it as <folder>/f1-<name>.png; prints the file and the
// section the manual opened at. False when the manual did not open at the window's section
// or the file cannot be written.
bool SaveWithManual(TForm1& window, QWidget* shown, const QDir& folder, const QString& name);

// As SaveWithManual for the modal dialog that open() opens (it returns once the dialog is
// closed again); the dialog is cancelled once saved.
bool SaveModalWithManual(TForm1& window, const std::function<void()>& open, const QDir& folder, const QString& name);

// With the laboratory database in the build (ScreenshotLab.cpp): "Baza laboratorium…" with
// an address typed in, then, that address saved, "Historia pracowni…" and "Pracownia…".
bool SaveLabHelpPictures(TForm1& window, const QDir& folder);

// Every window and dialog of the console with its section: the main window's pages, the
// histories, the run window and its dialogs, the assessment's and the progress' windows,
// the laboratory's where the build has them, "O programie" and the manual's own window.
bool SaveHelpPictures(TForm1& window, const QDir& folder);
