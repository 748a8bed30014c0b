#pragma once

#include <QApplication>
#include <functional>

// The application object: one look everywhere (Fusion, the window font) and the one
// place where an error that leaves an event handler is reported, after which the
// program goes on.
class TApplication : public QApplication {
public:
    using TErrorReporter = std::function<void(const QString& message)>;

    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The default error report: a modal box with the message and a full stop, an error
    // icon, the caption "Velmora" and one OK button. Tests may replace it.
    static void ReportError(const QString& message);
    // Runs an event handler and reports an error that leaves it. Handlers are guarded at
    // their connection: Qt's own frames between a slot and notify() are not exception
    // safe, so an error must not unwind through them.
    static void Guarded(const std::function<void()>& handler);
    static void SetErrorReporter(TErrorReporter reporter);

    // The stand-in for the layout's "MS Sans Serif", 11 pixels.
    static QFont WindowFont();
    // The stand-in for the layout's bold Arial.
    static QFont ArialFont(int pixelSize);
};
