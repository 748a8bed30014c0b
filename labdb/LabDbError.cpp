/*
 * Stores the reason as UTF-8, which Reason() decodes again.
 */
#include "LabDbError.h"

TLabDbError::TLabDbError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
