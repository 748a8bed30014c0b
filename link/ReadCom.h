#pragma once

#include <QThread>

// The reader of one run: collects the result frame on its own thread and hands the
// results to the window by a queued call. It never touches a widget.
class TReadCom : public QThread {
public:
    using QThread::QThread;

protected:
    void run() override { Execute(); }

private:
    void Execute();
};
