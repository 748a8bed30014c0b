#include "CsvText.h"

#include <algorithm>

#include "SubjectCode.h"

namespace {

// A spreadsheet takes a field that starts with one of these for a formula. Invisible
// characters in front of it do not hide it from the spreadsheet, so they do not hide it
// here.
bool LooksLikeFormula(const QString& text)
{
    const auto visible = std::find_if(text.begin(), text.end(), IsVisibleInCode);
    return (visible != text.end() && QString("=+-@").contains(*visible)) ||
           (!text.isEmpty() && QString("\t\r").contains(text.front()));
}

}  // namespace

QString CsvField(const QString& text)
{
    const QString safe = LooksLikeFormula(text) ? "'" + text : text;
    if (!safe.contains(';') && !safe.contains('"') && !safe.contains('\n') && !safe.contains('\r') &&
        safe.trimmed() == safe)
        return safe;
    return '"' + QString(safe).replace('"', "\"\"") + '"';
}

void AddCsvLine(QByteArray& csv, const QStringList& fields)
{
    csv += fields.join(';').toUtf8();
    csv += "\r\n";
}

QString CsvDecimal(double hundredths, int decimals)
{
    return QString::number(hundredths / 100.0, 'f', decimals).replace('.', ',');
}
