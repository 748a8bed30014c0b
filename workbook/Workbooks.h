#pragma once

#include <QByteArray>
#include <QString>
#include <span>
#include <utility>
#include <vector>

#include "JournalRun.h"
#include "MeasuredRun.h"

// "Zapisz jako Excel…": the workbooks of a run, of runs chosen in a history, of a
// subject's runs and of a group summary, as the bytes of an .xlsx file. Numbers are
// numbers (reaction times in seconds with two decimals, counts whole), moments are
// dates in this computer's time, text is text. The sheets and their columns are
// described in docs/dev/assessment-progress.md. Throw std::runtime_error with a message
// for the operator.

// Lines that say what a workbook holds: a caption and its value ("Okres", "marzec 2025").
using TWorkbookLines = std::vector<std::pair<QString, QString>>;

// Sheet "Wynik": the run's identity and settings, whether it can be trusted, its measures
// and their scores in its newest scoring (when it has one); sheet "Bodźce": each
// stimulus's number and time.
QByteArray RunWorkbook(const TJournalRun& run);
// Sheet "Wyniki", a row per run with the stens of its newest scoring and, last, its
// validity as the CSV has it; sheet "Bodźce", a row per stimulus of every run.
QByteArray RunsWorkbook(std::span<const TJournalRun> runs);
// Sheet "Przebieg": what the workbook holds, then a row per run.
QByteArray ProgressWorkbook(const TWorkbookLines& about, std::span<const TMeasuredRun> runs);
// Sheet "Zestawienie": what the workbook holds and the statistics of each measure;
// sheet "Badania", a row per run.
QByteArray SummaryWorkbook(const TWorkbookLines& about, std::span<const TMeasuredRun> runs);
