/*
 * Runs an action now if the interval has passed, else one timer later runs the last action
 * requested.
 */
#include "Throttle.h"

#include <QTimer>

Throttle::Throttle(int intervalMs, QObject *parent)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
}

void Throttle::request(std::function<void()> action)
{
    const bool scheduled = bool(m_pending);
    m_pending = std::move(action);
    if (scheduled)
        return;
    // Never run counts as elapsed; with an interval of 500 ms and a run 200 ms ago, the timer
    // waits 300 ms.
    const qint64 sinceLast = m_lastRun.isValid() ? m_lastRun.elapsed() : m_intervalMs;
    if (sinceLast >= m_intervalMs)
        run();
    else
        QTimer::singleShot(int(m_intervalMs - sinceLast), this, &Throttle::run);
}

void Throttle::run()
{
    m_lastRun.start();
    // The action is cleared before the call, so a request from within the action schedules a new
    // run.
    std::exchange(m_pending, {})();
}
