/*
 * Reads a benchmark's command line through Qt's parser into positive integers, in the order the
 * options were given. Every rejection goes through one lambda that prints the problem with the
 * help text and yields nothing.
 */
#include "BenchOptions.h"

#include <QCommandLineParser>
#include <cstdio>

std::optional<std::vector<int>> ReadCountOptions(const QStringList& arguments, const std::vector<TCountOption>& options,
                                                 const QString& description)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    std::vector<QCommandLineOption> counts;
    for (const TCountOption& option : options) {
        counts.emplace_back(option.Name, QString("default %1").arg(option.Fallback), "N",
                            QString::number(option.Fallback));
        parser.addOption(counts.back());
    }
    const auto usage = [&](const QString& problem) {
        std::fprintf(stderr, "%s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return std::nullopt;
    };
    // Unlike process(), parse() returns on an error instead of ending the process, so the caller
    // picks the exit code.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage("unexpected argument: " + parser.positionalArguments().first());
    std::vector<int> values;
    for (const QCommandLineOption& count : counts) {
        bool ok = false;
        const int value = parser.value(count).toInt(&ok);
        // toInt also fails on a number too large for int. A fallback passes through the same
        // check, so it must be positive too.
        if (!ok || value <= 0)
            return usage("--" + count.names().first() + " needs a positive whole number");
        values.push_back(value);
    }
    return values;
}

std::optional<int> ReadCountOption(const QStringList& arguments, const QString& name, int fallback,
                                   const QString& description)
{
    const std::optional<std::vector<int>> values = ReadCountOptions(arguments, {{name, fallback}}, description);
    // One option was asked for, so a successful reading holds exactly one value.
    return values ? std::optional<int>(values->front()) : std::nullopt;
}
