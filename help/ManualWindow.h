#pragma once

#include <QWidget>

#include "ManualDocument.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TManualBrowser;

// The manuals in a window of their own: the contents on the left, the text on the
// right, back and forward as in a browser, and a search in the text.
class TManualWindow : public QWidget {
public:
    explicit TManualWindow(QWidget* parent = nullptr);

    // Opens the manual at the heading with this anchor; an unknown or empty anchor
    // opens it at its start.
    void Show(TManual manual, const QString& anchor = {});

    TManualBrowser* Browser;
    QTreeWidget* Contents;
    QLineEdit* Search;
    QPushButton* ButtonWstecz;
    QPushButton* ButtonDalej;

private:
    void FillContents();
    void FindNext();
};
