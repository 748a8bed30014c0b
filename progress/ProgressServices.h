#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "Configuration.h"
#include "Measures.h"
#include "ProgressChartLayout.h"
#include "RunSource.h"

class QPrinter;
class QWidget;

// The norm band a station's chosen norm set gives a measure of a configuration: the raw
// values of stens 4-7, and the set they come from ("Kierowcy kat. C 2019, wersja 2").
struct TNormBand {
    TProgressBand Band;
    QString Source;
};

// What the windows of a subject's runs and of a group summary are given by the console:
// where runs are read, the norms, and the console's own saving and printing, dialogs and
// all, opened over the window that asks.
struct TProgressServices {
    std::function<std::vector<TRunSource>()> Sources;
    std::function<std::optional<TNormBand>(const TConfiguration&, TMeasure)> NormBand;
    // Asks for a file (caption, the suggested name, the dialog's filters) and writes the
    // content made for the filter chosen (its place in filters).
    std::function<void(QWidget* over, const QString& caption, const QString& name, const QStringList& filters,
                       const std::function<QByteArray(int chosen)>& content)>
        Save;
    // Prints through the print dialog; print draws on the printer chosen.
    std::function<void(QWidget* over, const QString& caption, const std::function<void(QPrinter&)>& print)> Print;
};
