#include "BackgroundPriority.h"

#include <QThread>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <unistd.h>
#endif

void LowerThisThreadsPriority()
{
#ifdef Q_OS_WIN
    QThread::currentThread()->setPriority(QThread::LowPriority);
#else
    // Qt's thread priorities mean nothing to Linux's ordinary scheduler; a thread's nice
    // value does.
    constexpr int BackgroundNice = 10;
    setpriority(PRIO_PROCESS, pid_t(gettid()), BackgroundNice);
#endif
}
