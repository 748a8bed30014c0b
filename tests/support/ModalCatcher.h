#pragma once

// Answers the next modal dialog from a timer, since a modal exec() blocks the test.
// The callback reads the dialog and closes it; if none appears within the bound the
// catcher gives up, so a test fails instead of hanging.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

#include "TestPatience.h"

inline void WhenModalAppears(std::function<void(QWidget* dialog)> answer, int timeoutMs = Patience)
{
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            answer(dialog);
    });
    timer->start(10);
}
