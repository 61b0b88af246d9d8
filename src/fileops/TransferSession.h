#pragma once

#include "TransferJob.h"
#include "wire/DataRouter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class ProgressWindow;
class Prompter;

// The phone's transfers: runs one job at a time with the others queued behind it,
// hands it the phone's replies and data frames, shows it in the progress window and
// ends it when the phone leaves. The progress window only observes a job; closing it
// asks the running job to stop.
class TransferSession final : public QObject, private DataFrameSink
{
    Q_OBJECT

public:
    // After this long without progress the window says how long it has waited.
    static constexpr int quietNoticeMs = 3000;
    // A frame owed by an ended job that has not begun after this long is not waited for.
    static constexpr int owedFrameWaitMs = 10000;

    using Ended = std::function<void(const TransferJob &job)>;

    TransferSession(DataRouter &router, ProgressWindow &progress, Prompter &prompter, QObject *parent = nullptr);
    ~TransferSession() override;

    // Starts the job now, or after the jobs before it. ended runs when it has ended,
    // before its summary is shown; a job dropped unstarted never runs it.
    void run(std::unique_ptr<TransferJob> job, Ended ended = {});
    bool busy() const { return m_running != nullptr; }
    qsizetype waiting() const { return qsizetype(m_queue.size()); }

    // The taker of the data frame that begins now: the running job's, or none.
    DataFrameSink *frameSink();
    // A reply of the phone; false when no job waited for it.
    bool takeReply(TransferJob::Reply reply);
    // The phone has gone: the running job ends and the queued ones are dropped.
    void phoneLeft();

Q_SIGNALS:
    // A job begins: the data channel is its from now on.
    void jobStarted();
    // Content bytes the running job moved.
    void bytesMoved(qint64 bytes);
    // A job has ended and its summary was shown; the next one may have started.
    void jobEnded();

private:
    struct Queued
    {
        std::unique_ptr<TransferJob> job;
        Ended ended;
    };

    // The frames of files asked for by jobs that ended before them are read and dropped.
    qint64 frameStarted() override;
    bool frameContent(QByteArrayView) override { return true; }
    void frameEnded() override;
    void frameAbandoned() override;

    void startNext();
    void jobFinished();
    void progressClosed();
    void showQuiet();
    QString waitingText() const;

    DataRouter &m_router;
    ProgressWindow &m_progress;
    Prompter &m_prompter;
    std::unique_ptr<TransferJob> m_running;
    Ended m_ended;
    // Answers to deletions of jobs that have ended, still to come: they are taken here,
    // before a running job could take them for its own.
    int m_lateDeletions = 0;
    // The sizes of frames still owed by jobs that have ended, oldest first; the next job
    // starts only after them, so none is taken for its first file.
    QList<qint64> m_owedFrames;
    bool m_owedFrameBegun = false;
    QTimer m_owedWait;
    // The sink last handed to the data channel: it must let go of a frame before its job goes.
    DataFrameSink *m_handedSink = nullptr;
    std::deque<Queued> m_queue;
    // The session closes the window itself at a job's end: that is no cancel.
    bool m_closingWindow = false;
    QTimer m_quietTicker;
    QElapsedTimer m_sinceProgress;
};
