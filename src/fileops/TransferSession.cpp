#include "TransferSession.h"

#include "prompt/Prompter.h"
#include "ui/ProgressWindow.h"
#include "wire/DataRouter.h"

using namespace Qt::StringLiterals;

TransferSession::TransferSession(DataRouter &router, ProgressWindow &progress, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_progress(progress)
    , m_prompter(prompter)
{
    connect(&progress, &QDialog::finished, this, &TransferSession::progressClosed);
    m_owedWait.setSingleShot(true);
    m_owedWait.setInterval(owedFrameWaitMs);
    connect(&m_owedWait, &QTimer::timeout, this, [this] {
        // A phone that never sends what it was asked for must not hold every later
        // transfer back.
        if (!m_owedFrameBegun) {
            m_owedFrames.clear();
            startNext();
        }
    });
    m_quietTicker.setInterval(1000);
    connect(&m_quietTicker, &QTimer::timeout, this, &TransferSession::showQuiet);
}

TransferSession::~TransferSession()
{
    m_router.releaseSink(m_handedSink);
}

void TransferSession::run(std::unique_ptr<TransferJob> job, Ended ended)
{
    m_queue.push_back({ std::move(job), std::move(ended) });
    if (m_running)
        m_progress.setNote(waitingText());
    else
        startNext();
}

void TransferSession::startNext()
{
    if (m_queue.empty() || !m_owedFrames.isEmpty())
        return;
    Queued next = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = std::move(next.job);
    m_ended = std::move(next.ended);
    TransferJob &job = *m_running;
    connect(&job, &TransferJob::progressText, &m_progress, &ProgressWindow::setProgressText);
    connect(&job, &TransferJob::bytesMoved, &m_progress, &ProgressWindow::addBytes);
    connect(&job, &TransferJob::bytesMoved, this, &TransferSession::bytesMoved);
    connect(&job, &TransferJob::fileDone, &m_progress, &ProgressWindow::addFile);
    connect(&job, &TransferJob::progressText, this, [this] { m_sinceProgress.start(); });
    connect(&job, &TransferJob::bytesMoved, this, [this] { m_sinceProgress.start(); });
    // Queued: a job may end inside start() or inside a socket handler.
    connect(&job, &TransferJob::finished, this, &TransferSession::jobFinished, Qt::QueuedConnection);

    if (m_progress.isVisible()) {
        m_closingWindow = true;
        m_progress.hide();
        m_closingWindow = false;
    }
    m_progress.startBytes(job.totalBytes());
    m_progress.startFiles(job.totalFiles());
    m_progress.setNote(waitingText());
    // open() makes the window hold the rest of the window back; show() leaves the user
    // working beside it.
    if (job.holdsWindow()) {
        m_progress.open();
    } else {
        m_progress.setWindowModality(Qt::NonModal);
        m_progress.show();
    }
    m_sinceProgress.start();
    m_quietTicker.start();
    Q_EMIT jobStarted();
    job.start();
}

void TransferSession::jobFinished()
{
    if (!m_running || !m_running->isFinished())
        return;
    m_quietTicker.stop();
    // A frame still in transit is read to its end and dropped: its rest must not begin
    // the next job's first file.
    m_router.releaseSink(std::exchange(m_handedSink, nullptr));
    const std::unique_ptr<TransferJob> job = std::move(m_running);
    // A phone that left answers nothing more.
    if (!job->result().phoneLeft)
        m_lateDeletions += job->deletionsUnanswered();
    if (const std::optional<qint64> owed = job->frameOwed()) {
        m_owedFrames.append(*owed);
        m_owedWait.start();
    }
    const Ended ended = std::exchange(m_ended, {});
    if (m_progress.isVisible()) {
        m_closingWindow = true;
        m_progress.close();
        m_closingWindow = false;
    }
    if (ended)
        ended(*job);
    if (const QString summary = job->summary(); !summary.isEmpty())
        m_prompter.inform(summary);
    startNext();
    Q_EMIT jobEnded();
}

void TransferSession::progressClosed()
{
    if (m_closingWindow || !m_running)
        return;
    m_running->cancel();
}

DataFrameSink *TransferSession::frameSink()
{
    if (!m_owedFrames.isEmpty())
        return this;
    DataFrameSink *sink = m_running && !m_running->isFinished() ? m_running->frameSink() : nullptr;
    if (sink)
        m_handedSink = sink;
    return sink;
}

bool TransferSession::takeReply(TransferJob::Reply reply)
{
    // The phone answers in order: the oldest deletions are answered first.
    if (reply == TransferJob::Reply::fileDeleted && m_lateDeletions > 0) {
        --m_lateDeletions;
        return true;
    }
    return m_running && !m_running->isFinished() && m_running->takeReply(reply);
}

void TransferSession::phoneLeft()
{
    // What waits needs the phone too; the clipboard still holds it for a later paste.
    m_queue.clear();
    m_lateDeletions = 0;
    m_owedFrameBegun = false;
    m_owedFrames.clear();
    if (m_running)
        m_running->phoneLeft();
}

qint64 TransferSession::frameStarted()
{
    m_owedFrameBegun = true;
    return m_owedFrames.first();
}

void TransferSession::frameEnded()
{
    m_owedFrameBegun = false;
    m_owedFrames.removeFirst();
    if (!m_owedFrames.isEmpty())
        m_owedWait.start();
    startNext();
}

void TransferSession::frameAbandoned()
{
    // The phone left or connected again: nothing it owed will come.
    m_owedFrameBegun = false;
    m_owedFrames.clear();
    startNext();
}

void TransferSession::showQuiet()
{
    if (!m_running)
        return;
    const qint64 quietMs = m_sinceProgress.elapsed();
    m_progress.setNote(
        (quietMs >= quietNoticeMs ? tr("已等待手机 %1 秒").arg(quietMs / 1000) : QString()) + waitingText());
}

QString TransferSession::waitingText() const
{
    return m_queue.empty() ? QString() : tr("  (另有 %1 项传输在等待)").arg(m_queue.size());
}
