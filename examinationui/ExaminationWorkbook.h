#pragma once

#include <QByteArray>

#include "Examination.h"
#include "SheetTexts.h"

// "Zapisz jako Excel…" of a sheet: sheet "Karta badania" with what heads the sheet, a
// row per run, a row per score and the conclusion; sheet "Wnioski" with every version of
// the conclusion, oldest first. Numbers are numbers (reaction times in seconds, counts
// whole), moments dates in this computer's time. Throws std::runtime_error with a
// message for the operator.
QByteArray ExaminationWorkbook(const TExamination& examination, const TExaminationSheet& sheet);
