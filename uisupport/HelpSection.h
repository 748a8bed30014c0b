#pragma once

// Which section of the operator's manual tells about a window or dialog: F1 pressed in
// it opens the manual there. The section is named by its anchor in the manual's text
// (the id of its heading), e.g. "historia".

class QString;
class QWidget;

void SetHelpSection(QWidget* window, const QString& section);
// The section of the window itself or of the nearest window it lies in that has one;
// empty when none has.
QString HelpSection(const QWidget* widget);
