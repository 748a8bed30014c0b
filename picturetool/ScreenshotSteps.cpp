/*
 * Lets a scripted step wait for the interface without freezing it, and writes widget pictures to
 * disk.
 */
#include "ScreenshotSteps.h"

#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(50);
    // The loop is the timer's context, so an early finish cancels the timeout. The final done()
    // then decides, even at the deadline.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

bool Save(QWidget* widget, const QDir& folder, const QString& name)
{
    const QString file = folder.filePath(name);
    if (!widget->grab().save(file)) {
        QTextStream(stderr) << "cannot write " << file << "\n";
        return false;
    }
    QTextStream(stdout) << file << "\n";
    return true;
}
