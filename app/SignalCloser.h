#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// SIGTERM, SIGINT and SIGHUP close the window as the operator would, so a logout or a
// kill still saves the port name. The handler only writes to a pipe; the window is
// closed from the event loop.
class TSignalCloser : public QObject {
public:
    explicit TSignalCloser(QWidget* window);
    ~TSignalCloser() override;

private:
    void Close();

    QWidget* FWindow;
    QSocketNotifier* FNotifier = nullptr;
};
