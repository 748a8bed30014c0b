/*
 * Presents the journal's runs to Qt's views as a flat, read-only table with one run to a row.
 * SetRows replaces the whole list, and data then answers for a cell by role: alignment, tooltips,
 * colour and font first, then the value shown. The helpers at the top turn a row's fields into
 * text, and Remarks serves both as the last column's content and as its tooltip. The column
 * constants tie data, the titles and the widths set by the dialog together, so a change to the
 * columns touches all three.
 */
#include "HistoryModel.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include "MeasureScore.h"
#include "SubjectFactsText.h"

namespace {

template <class T>
QVariant Optional(const std::optional<T>& value)
{
    // A missing value becomes an invalid QVariant, which a view draws as a blank cell, so that "no
    // errors counted" is not mistaken for 0 errors.
    return value ? QVariant(*value) : QVariant();
}

// "2025-03-04 09:26" in this computer's time zone.
QString DateText(const QDateTime& recordedAt)
{
    // Year first and padded with zeros, so that sorting the text puts the runs in order of time,
    // to the minute.
    return recordedAt.toLocalTime().toString("yyyy-MM-dd HH:mm");
}

// Damage, a corrected code or corrected facts and the run's note, in one column.
QString Remarks(const THistoryRow& row)
{
    // The parts are gathered in a list so that the separator stands only between those present: a
    // damaged run with the note "przerwane" gives "odbiór uszkodzony; przerwane", and a run with
    // nothing to say gives an empty text.
    QStringList remarks;
    if (row.Damaged)
        remarks << "odbiór uszkodzony";
    if (row.Corrected)
        remarks << QString("kod poprawiony (zapisany jako %1)")
                       .arg(row.OriginalSubject.isEmpty() ? QString("(bez kodu)") : row.OriginalSubject);
    if (row.FactsCorrected)
        remarks << (row.RecordedFacts.IsEmpty()
                        ? QString("dane badanego poprawione (zapisane bez danych)")
                        : QString("dane badanego poprawione (zapisane: %1)").arg(FactsText(row.RecordedFacts)));
    if (!row.Note.isEmpty())
        remarks << row.Note;
    return remarks.join("; ");
}

// The mark's tooltip: the reasons a doubtful run is doubtful for, one a line.
QString DoubtText(const THistoryRow& row)
{
    if (row.Damaged)
        return {};
    // Comes before the test of Doubtful, because a run that was not judged could otherwise be
    // described as "Wynik wiarygodny". Damaged runs were dealt with earlier and get no tooltip
    // here.
    if (!row.Judged)
        return "Wiarygodności nie oceniono (badanie zapisane, zanim program ją oceniał)";
    if (!row.Doubtful())
        return "Wynik wiarygodny";
    // The reasons are stored as one text joined by "; ". "a; b" becomes two lines, "– a" and "–
    // b"; the first dash comes from the heading, the others from the join.
    return "Wynik wątpliwy:\n– " + row.DoubtReasons.split("; ").join("\n– ");
}

QString MainMeasureName(int programme)
{
    const std::optional<TMeasure> measure = MainMeasure(programme);
    // The length is passed along with the pointer, so the caption needs no terminating zero. A
    // programme without a main measure gives an empty name.
    return measure ? QString::fromUtf8(MeasureCaption(*measure).data(), qsizetype(MeasureCaption(*measure).size()))
                   : QString();
}

}  // namespace

void THistoryModel::SetRows(std::vector<THistoryRow> rows)
{
    // The swap has to stand between the two reset calls: views then drop the indexes they hold
    // into the old rows. This also clears their selection, which THistoryDialog::Reload restores
    // by run number.
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

int THistoryModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell through a valid parent. The table has no tree below its
    // rows, so the answer is 0, here and in columnCount.
    return parent.isValid() ? 0 : int(FRows.size());
}

int THistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant THistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(FRows.size()))
        return {};
    const THistoryRow& row = FRows[std::size_t(index.row())];
    // Has to stand before the general alignment rule, which returns for all columns and would push
    // the mark to the right.
    if (role == Qt::TextAlignmentRole && index.column() == Doubt)
        return int(Qt::AlignCenter);
    if (role == Qt::TextAlignmentRole)
        return index.column() == Subject || index.column() == Sex || index.column() == Group ||
                       index.column() == Operator || index.column() == Status
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Status)
        return Remarks(row);
    // Both values are checked because the sten says nothing without its measure, and the measure's
    // name is looked up by the programme, which is dereferenced here.
    if (role == Qt::ToolTipRole && index.column() == Sten && row.Sten && row.Programme)
        return QString("Sten miary „%1” w najnowszej ocenie badania").arg(MainMeasureName(*row.Programme));
    if (role == Qt::ToolTipRole && index.column() == Doubt)
        return DoubtText(row);
    // Damage colours the whole row, while doubt colours just the mark, so the two can be told
    // apart at a glance.
    if (role == Qt::ForegroundRole && (row.Damaged || (index.column() == Doubt && row.Doubtful())))
        return QColor(Qt::darkRed);
    if (role == Qt::FontRole && index.column() == Doubt && row.Doubtful()) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // From here on only the displayed value is left; other roles, editing among them, get nothing.
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // Given as a number and not as text: the history sorts by the display role, and as text 10
    // would come before 9.
    case Number: return row.Run;
    case Date: return DateText(row.RecordedAt);
    case Subject: return row.Subject;
    case Age: return Optional(row.Facts.Age);
    case Sex: return SexText(row.Facts.Sex);
    case Group: return QString::fromStdString(row.Facts.Group);
    case Programme: return row.Programme ? QVariant(QString("PR %1").arg(*row.Programme)) : QVariant();
    case Count: return Optional(row.Count);
    case Correct: return Optional(row.Correct);
    case Errors: return Optional(row.Errors);
    case Mean: return row.Mean;
    case Sten: return Optional(row.Sten);
    case Doubt: return row.Doubtful() ? QString("!") : QString();
    case Operator: return row.Operator;
    case Status: return Remarks(row);
    default: return {};
    }
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == Doubt)
        return QString("Wiarygodność: „!” przy wyniku wątpliwym");
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // In the order of the column constants, which index this array directly; the check of section
    // below keeps the index within it.
    static const char* const titles[ColumnCount] = {"Nr",       "Data",        "Badany", "Wiek",     "Płeć",
                                                    "Grupa",    "Program",     "Bodźce", "Poprawne", "Błędy",
                                                    "Średni czas", "Sten",     "!",      "Operator", "Uwagi"};
    return section >= 0 && section < ColumnCount ? QVariant(QString::fromUtf8(titles[section])) : QVariant();
}
