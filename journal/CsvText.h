#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pieces of every CSV the console writes, for LibreOffice Calc and Excel with a
// Polish locale as well as pandas and R: semicolons, decimal commas, UTF-8 with a
// byte-order mark, CR LF, RFC 4180 quoting.

// The byte-order mark a file starts with.
inline const QByteArray CsvStart("\xEF\xBB\xBF");

// A text field, quoted where it must be. A field that a spreadsheet would take for a
// formula gets a leading apostrophe, which makes it plain text there.
QString CsvField(const QString& text);
// A line of fields, CR LF included, appended to csv.
void AddCsvLine(QByteArray& csv, const QStringList& fields);
// Hundredths of a unit with a decimal comma and the decimals given: 1234 -> "12,34".
QString CsvDecimal(double hundredths, int decimals);
