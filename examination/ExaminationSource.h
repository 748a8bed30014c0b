#pragma once

#include <QString>
#include <functional>

#include "Examination.h"

// Where a sheet reads its examination: this station's journal, or the laboratory
// database. A reading answers on the window's thread, at once (the journal) or when the
// worker is done (the laboratory): the examination, or why it could not be read.
struct TExaminationSource {
    using TRead = std::function<void(const TExamination& examination, const QString& problem)>;

    // "dziennik tej stacji", "baza laboratorium".
    QString Name;
    std::function<void(const TExaminationKey& key, TRead done)> Read;
};
