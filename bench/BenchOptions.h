#pragma once

#include <QStringList>
#include <optional>

// The one option of a benchmark, "--<name> N" with N a positive whole number; fallback
// when it is absent. Prints the usage to stderr and returns nothing on a bad command line.
std::optional<int> ReadCountOption(const QStringList& arguments, const QString& name, int fallback,
                                   const QString& description);
