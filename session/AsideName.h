#pragma once

#include <QString>

// Where a damaged file is set aside, beside it: <path>.uszkodzony-<date>-<time>, with a
// number added when that name is taken.
QString AsideName(const QString& path);
