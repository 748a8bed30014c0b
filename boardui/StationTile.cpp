/*
 * Shows one station as a column of labels on a coloured frame. The constructor builds the labels
 * once; Show refills them from a row and its view each time the window refreshes. Texts and
 * palette are set only when they differ, so a tick that moves just the clock leaves the other
 * labels alone.
 */
#include "StationTile.h"

#include <QLabel>
#include <QVBoxLayout>

#include "BoardLook.h"

namespace {

QLabel* Line(QWidget* parent, const char* name, int pointSize, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    // The texts come from the database; a name with "<b>" in it is shown as typed and not taken
    // for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void SetText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

}  // namespace

TStationTile::TStationTile(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Without this a child widget does not paint its own Window colour, and the state's colour
    // would not be seen.
    setAutoFillBackground(true);
    // The window counts its columns from Width, so a tile must not grow with its text.
    setFixedSize(Width, Height);
    Name = Line(this, "Name", 18, true);
    Operator = Line(this, "Operator", 11);
    State = Line(this, "State", 16, true);
    State->setWordWrap(true);
    Elapsed = Line(this, "Elapsed", 22, true);
    Subject = Line(this, "Subject", 11);
    Result = Line(this, "Result", 11);
    Result->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    for (QLabel* line : {Name, Operator, State, Elapsed, Subject, Result})
        layout->addWidget(line);
    layout->addStretch(1);
}

// While codes are hidden the subject line reads the same whether or not one was entered; the dash
// for a missing code appears only when codes are shown.
void TStationTile::Show(const TStationRow& row, const TStationView& view, bool subjectShown, bool current)
{
    FView = view;
    setObjectName("Tile:" + row.Station);
    SetText(Name, row.Station);
    SetText(Operator, "operator: " + row.Operator);
    SetText(State, view.Words);
    SetText(Elapsed, view.Elapsed);
    // A wall display is seen by subjects too.
    SetText(Subject, "Badany: " + (!subjectShown           ? QString("(ukryty)")
                                   : row.Subject.isEmpty() ? QString("—")
                                                           : row.Subject));
    SetText(Result, view.Result.isEmpty() ? QString() : "Ostatni wynik: " + view.Result);
    const TTileColours colours = TileColours(view, current);
    // Works on a copy so that the other palette roles stay as they are. The labels inherit
    // WindowText from the tile.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colours.Background);
    palette.setColor(QPalette::WindowText, colours.Text);
    if (palette != this->palette())
        setPalette(palette);
}
