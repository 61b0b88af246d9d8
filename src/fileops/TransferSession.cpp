#include "TransferSession.h"

#include "prompt/Prompter.h"
#include "ui/ProgressWindow.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

TransferSession::TransferSession(ProgressWindow &progress, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_progress(progress)
    , m_prompter(prompter)
{
    connect(&progress, &QDialog::finished, this, &TransferSession::progressClosed);
    connect(progress.reconnectButton(), &QPushButton::clicked, this, &TransferSession::reconnectAsked);
    // Only shows how long the phone has been quiet; it never decides anything.
    m_quietTicker.setInterval(1000);
    connect(&m_quietTicker, &QTimer::timeout, this, &TransferSession::showQuiet);
}

TransferSession::~TransferSession() = default;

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
    // A job ending may run the next paste's own start (a walk that ends queues its
    // download): whatever started first runs, the rest wait.
    if (m_running || m_queue.empty())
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
    m_progress.reconnectButton()->hide();
    m_quietTicker.start();
    Q_EMIT jobStarted();
    job.start();
}

void TransferSession::jobFinished()
{
    if (!m_running || !m_running->isFinished())
        return;
    m_quietTicker.stop();
    const std::unique_ptr<TransferJob> job = std::move(m_running);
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

void TransferSession::phoneLeft()
{
    // What waits needs the phone too; the clipboard still holds it for a later paste.
    m_queue.clear();
    if (m_running)
        m_running->phoneLeft();
}

void TransferSession::showQuiet()
{
    if (!m_running)
        return;
    const qint64 quietMs = m_sinceProgress.elapsed();
    const bool silent = quietMs >= quietNoticeMs;
    m_progress.setNote((silent ? tr("已等待手机 %1 秒").arg(quietMs / 1000) : QString()) + waitingText());
    // No timer decides that the phone will not answer; the user may.
    m_progress.reconnectButton()->setVisible(silent);
}

QString TransferSession::waitingText() const
{
    return m_queue.empty() ? QString() : tr("  (另有 %1 项传输在等待)").arg(m_queue.size());
}
