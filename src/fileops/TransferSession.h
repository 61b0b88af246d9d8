#pragma once

#include "TransferJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class ProgressWindow;
class Prompter;

// The phone's transfers: runs one job at a time with the others queued behind it, shows
// it in the progress window and ends it when the phone leaves. The progress window only
// observes a job; closing it asks the running job to stop. What a job asked of the phone
// and has not had answered when it ends is the phone conversation's to read past: the
// next job's requests simply go out after it.
class TransferSession final : public QObject
{
    Q_OBJECT

public:
    // After this long without progress the window says how long it has waited.
    static constexpr int quietNoticeMs = 3000;

    using Ended = std::function<void(const TransferJob &job)>;

    TransferSession(ProgressWindow &progress, Prompter &prompter, QObject *parent = nullptr);
    ~TransferSession() override;

    // Starts the job now, or after the jobs before it. ended runs when it has ended,
    // before its summary is shown; a job dropped unstarted never runs it.
    void run(std::unique_ptr<TransferJob> job, Ended ended = {});
    bool busy() const { return m_running != nullptr; }
    qsizetype waiting() const { return qsizetype(m_queue.size()); }

    // The phone has gone: the running job ends and the queued ones are dropped.
    void phoneLeft();

Q_SIGNALS:
    // A job begins.
    void jobStarted();
    // Content bytes the running job moved.
    void bytesMoved(qint64 bytes);
    // A job has ended and its summary was shown; the next one may have started.
    void jobEnded();
    // The user chose to reconnect a phone that has been silent.
    void reconnectAsked();

private:
    struct Queued
    {
        std::unique_ptr<TransferJob> job;
        Ended ended;
    };

    void startNext();
    void jobFinished();
    void progressClosed();
    void showQuiet();
    QString waitingText() const;

    ProgressWindow &m_progress;
    Prompter &m_prompter;
    std::unique_ptr<TransferJob> m_running;
    Ended m_ended;
    std::deque<Queued> m_queue;
    // The session closes the window itself at a job's end: that is no cancel.
    bool m_closingWindow = false;
    QTimer m_quietTicker;
    QElapsedTimer m_sinceProgress;
};
