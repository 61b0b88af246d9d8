/*
 * Moves phone files into one phone folder, one request at a time. moveNext sends the next move and
 * returns to wait; the phone's answer calls moved, which records the file and sends the next,
 * until the list runs out and finish is called. m_next always points past the file in transit, so
 * m_next - 1 is the file just answered. A cancel during a wait only sets a flag, and moved then
 * finishes instead of going on.
 */
#include "MoveJob.h"

#include "protocol/Messages.h"
#include "session/Phone.h"

using namespace Qt::StringLiterals;

MoveJob::MoveJob(QStringList files, QString phoneFolder, Phone *phone, QObject *parent)
    : TransferJob(parent)
    , m_files(std::move(files))
    , m_phoneFolder(std::move(phoneFolder))
    , m_phone(phone)
{
}

void MoveJob::start()
{
    moveNext();
}

void MoveJob::moveNext()
{
    while (m_next < m_files.size()) {
        // m_next is advanced before the progress text, so the first of three files shows 1/3.
        const QString &file = m_files.at(m_next++);
        Q_EMIT progressText(tr("正在移动 (%1/%2):\r\n").arg(m_next).arg(m_files.size()) + file);
        if (!m_phone) {
            m_result.stopReason = tr("手机已断开,移动已停止。");
            break;
        }
        if (m_phone->ask(this,
                Phone::Request::answeredBy(msg::localMoveRequest(file, m_phoneFolder), Phone::Answer::moved,
                    [this](const msg::DirectoryListing &) { moved(); }))) {
            m_awaiting = true;
            return;
        }
        // A name that cannot be sent is recorded as failed and the loop goes on to the next file
        // without waiting.
        m_result.failed.append(tr("%1 (名字无法发送给手机)").arg(file));
    }
    finish();
}

void MoveJob::moved()
{
    m_awaiting = false;
    // An answer arriving after phoneLeft or a cancel has already finished the job is ignored.
    if (isFinished())
        return;
    m_result.arrived.append(m_files.at(m_next - 1));
    if (m_result.cancelled)
        finish();
    else
        moveNext();
}

void MoveJob::cancel()
{
    m_result.cancelled = true;
    if (!m_awaiting)
        finish();
}

void MoveJob::phoneLeft()
{
    m_result.phoneLeft = true;
    m_result.stopReason = tr("手机已断开,移动已停止。");
    finish();
}

QString MoveJob::summary() const
{
    QStringList parts;
    if (!m_result.stopReason.isEmpty())
        parts.append(m_result.stopReason);
    if (!m_result.failed.isEmpty())
        parts.append(tr("以下文件没有移动:\n") + m_result.failed.join(u'\n'));
    // Empty when every file moved and nothing stopped the job.
    return parts.join(u"\n\n"_s);
}
