/*
 * Polls done() every 5 ms in a local event loop, which a single-shot timer ends after ms.
 */
#include "EventLoopWait.h"

#include <QEventLoop>
#include <QTimer>

bool runUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(5);
    // Already true: no loop is run.
    if (!done())
        loop.exec();
    return done();
}
