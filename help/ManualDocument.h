#pragma once

// The manuals the program carries (Polish Markdown from the repository's docs/, built
// into the program with their pictures) and their headings.

#include <QString>
#include <QUrl>
#include <vector>

class QTextDocument;

enum class TManual { Operator, Administrator };

// Where the manual lies among the program's resources, e.g.
// qrc:/velmora/docs/instrukcja-obslugi.md; its pictures lie beside it.
QUrl ManualUrl(TManual manual);
// "Instrukcja obsługi", "Podręcznik administratora".
QString ManualTitle(TManual manual);

struct TManualHeading {
    int Level = 0;
    QString Text;
    QString Anchor;
};

// Spaces a document made from Markdown for reading on screen and on paper: air above
// headings and between paragraphs, which Qt's Markdown gives none.
void SpaceForReading(QTextDocument& document);

// Gives every heading of a document made from Markdown the anchor the repository's
// pages give it (a repeated heading gets "-1", "-2" ...), so that links and F1 can
// reach it, and returns the headings in order.
std::vector<TManualHeading> AnchorHeadings(QTextDocument& document);
// Whether the document's headings have their anchors: a document Qt has loaded again
// from its Markdown has lost them.
bool HeadingsAnchored(const QTextDocument& document);
