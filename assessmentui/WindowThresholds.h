#pragma once

#include <QObject>
#include <QPointer>

#include "LaboratoryThresholds.h"

class QAction;
class QWidget;
class TSession;
class TThresholdsDialog;
class TWindowJournal;

// The thresholds of whether a run can be trusted in the main window: "Progi
// wiarygodności…" in the menu "Wyniki", right after the item given (the assessment's);
// the session judges with the station's own thresholds while the station forwards to no
// laboratory (with one, the laboratory database's part tells the session its
// thresholds).
class TWindowThresholds : public QObject {
public:
    TWindowThresholds(QWidget* window, TSession& session, TWindowJournal* journal, QAction* after,
                      const TLaboratoryThresholds& laboratory);

    // The dialog, once opened and while it is.
    TThresholdsDialog* Dialog() const;

    QAction* ActionProgi;

private:
    void ProgiClick();

    QWidget* FWindow;
    TSession& FSession;
    TLaboratoryThresholds FLaboratory;
    QPointer<TThresholdsDialog> FDialog;
};
