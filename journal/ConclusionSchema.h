#pragma once

#include <QStringList>

// The journal's conclusions of examinations and the marks of those a laboratory database
// has taken: statements of schema version 5.
QStringList ConclusionStatements();
