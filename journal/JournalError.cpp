/*
 * Stores the reason as UTF-8, which Reason() decodes back again.
 */
#include "JournalError.h"

TJournalError::TJournalError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
