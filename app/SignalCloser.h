#pragma once

#include <QObject>

class QSocketNotifier;
class TForm1;

// SIGTERM, SIGINT and SIGHUP close the window as the operator would, so a logout or a
// kill still saves the port name; a run in progress does not ask first, since nobody may
// be there to answer. The handler only writes to a pipe; the window is closed from the
// event loop. On Windows the end of the session does the same (SessionEndCloser.cpp).
class TSignalCloser : public QObject {
public:
    explicit TSignalCloser(TForm1* window);
    ~TSignalCloser() override;

private:
    void Close();

    TForm1* FWindow;
    QSocketNotifier* FNotifier = nullptr;  // Linux's alone
};
