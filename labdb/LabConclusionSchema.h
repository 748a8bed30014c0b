#pragma once

#include <QStringList>

// The conclusions of examinations every station has written, in the laboratory
// database: statements of schema version 5.
QStringList LabConclusionStatements();
