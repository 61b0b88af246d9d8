#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

// Runs an action at most once per interval: a request within the interval is put off
// to its end, and the requests made meanwhile collapse into the last of them, so a peer
// that floods us cannot make us flood the network.
class Throttle final : public QObject
{
public:
    Throttle(int intervalMs, QObject *parent);

    void request(std::function<void()> action);

private:
    void run();

    int m_intervalMs;
    QElapsedTimer m_lastRun;
    std::function<void()> m_pending;
};
