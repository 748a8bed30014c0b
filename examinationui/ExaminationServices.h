#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "ExaminationSource.h"

class QPrinter;
class QWidget;

// What an examination sheet is given by the console: where its examination is read,
// where a conclusion is kept (always this station's journal, which forwards it), and
// the console's own saving and printing, dialogs and all, opened over the sheet.
struct TExaminationServices {
    TExaminationSource Source;
    // Keeps a conclusion of the examination anchored to the run and returns it as kept.
    // Throws std::runtime_error with a message for the operator.
    std::function<TConclusion(const TJournalRun& anchor, const QString& text)> Keep;
    // Asks for a file (caption, the suggested name, the dialog's filters) and writes the
    // content made for the filter chosen (its place in filters).
    std::function<void(QWidget* over, const QString& caption, const QString& name, const QStringList& filters,
                       const std::function<QByteArray(int chosen)>& content)>
        Save;
    // Prints through the print dialog; print draws on the printer chosen.
    std::function<void(QWidget* over, const QString& caption, const std::function<void(QPrinter&)>& print)> Print;
};
