#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "MeasuredRun.h"
#include "Measures.h"
#include "ProgressChartLayout.h"

class QPrinter;

// What "Przebieg badanego" prints: what it shows, the chart as laid out for the window,
// and the runs.
struct TProgressReport {
    std::vector<std::pair<QString, QString>> About;
    TProgressChartGeometry Chart;
    QStringList Dates;
    std::vector<TMeasuredRun> Runs;
    TMeasure Measure = TMeasure::SredniCzas;
};

// The report on A4: what it shows, the chart (vector, as the window draws it) and a row
// per run, over as many pages as the runs need. Throws std::runtime_error when the
// printer cannot be started.
void PrintProgressReport(QPrinter& printer, const TProgressReport& report);
