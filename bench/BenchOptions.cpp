#include "BenchOptions.h"

#include <QCommandLineParser>
#include <cstdio>

std::optional<int> ReadCountOption(const QStringList& arguments, const QString& name, int fallback,
                                   const QString& description)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    const QCommandLineOption count(name, QString("default %1").arg(fallback), "N", QString::number(fallback));
    parser.addOption(count);
    const auto usage = [&](const QString& problem) {
        std::fprintf(stderr, "%s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return std::nullopt;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage("unexpected argument: " + parser.positionalArguments().first());
    bool ok = false;
    const int value = parser.value(count).toInt(&ok);
    if (!ok || value <= 0)
        return usage("--" + name + " needs a positive whole number");
    return value;
}
