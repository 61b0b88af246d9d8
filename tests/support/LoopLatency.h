#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Measures how long the event loop was held: a timer ticks every tickMs and records the
// largest gap between two ticks. Tests report the figure; they never assert on it.
class LoopLatency final : public QObject
{
public:
    static constexpr int tickMs = 10;

    LoopLatency()
    {
        m_sinceTick.start();
        m_timer.setInterval(tickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this,
            [this] { m_largestGapMs = std::max(m_largestGapMs, m_sinceTick.restart()); });
        m_timer.start();
    }

    qint64 largestGapMs() const { return m_largestGapMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_largestGapMs = 0;
};
