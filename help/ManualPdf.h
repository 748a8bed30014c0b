#pragma once

// A manual as a PDF file, typeset by the program from the very text its window shows,
// with its pictures: for the packages, and for paper.

#include <QString>

#include "ManualDocument.h"

// Throws std::runtime_error with a message naming the file when it cannot be written.
void WriteManualPdf(TManual manual, const QString& path);

// Both manuals into the folder, as instrukcja-obslugi.pdf and
// podrecznik-administratora.pdf. Throws as WriteManualPdf does.
void WriteManualPdfs(const QString& folder);
