#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// An option of a benchmark, "--<name> N" with N a positive whole number; Fallback when
// it is absent.
struct TCountOption {
    QString Name;
    int Fallback = 0;
};

// The options' values in their order. Prints the usage to stderr and returns nothing on a
// bad command line.
std::optional<std::vector<int>> ReadCountOptions(const QStringList& arguments, const std::vector<TCountOption>& options,
                                                 const QString& description);

// The one option of a benchmark.
std::optional<int> ReadCountOption(const QStringList& arguments, const QString& name, int fallback,
                                   const QString& description);
