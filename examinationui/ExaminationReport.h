#pragma once

#include <QByteArray>
#include <functional>

#include "SheetTexts.h"

class QPainter;
class QPrinter;

// The examination sheet on A4: the laboratory's name, who was examined and when, a row
// per run, the profile of every scored run, the conclusion and a place for the date and
// the signature; one page unless the runs need more. Vector throughout. Throws
// std::runtime_error when the printer cannot be started.
void PrintExaminationSheet(QPrinter& printer, const TExaminationSheet& sheet);

// The run's block of the profile: a line naming the run and its norms, and its scores.
int DrawRunProfile(QPainter& painter, int top, int width, const TSheetRun& run);
int RunProfileHeight(const TSheetRun& run);

// What print draws, as the bytes of a PDF file. Throws std::runtime_error.
QByteArray PdfOf(const std::function<void(QPrinter&)>& print);
