/*
 * Runs one upload of an UploadPlan as a chain of phone requests, each sent only after the answer
 * to the one before. start leads to askNextFolder, which asks for each folder in turn while
 * folderMade moves on after each answer. Once every folder has been asked for, sendNextFile
 * announces one file, the DataFrameSender streams its bytes once the request is sent, and
 * fileStored moves on after the phone's answer. m_foldersAsked and m_current record how far the
 * chain has got, and remainingPlan reads them. A cancel is acted on by the next answer, and
 * summary collects what went wrong.
 */
#include "UploadJob.h"

#include "protocol/Messages.h"
#include "wire/DataFrameSender.h"
#include "wire/PhoneLink.h"
#include "session/Phone.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

// The getter captures a copy of the QPointer, so it yields null once the Phone is destroyed.
UploadJob::UploadJob(UploadPlan plan, Phone *phone, QObject *parent)
    : TransferJob(parent)
    , m_plan(std::move(plan))
    , m_phone(phone)
    , m_sender(new DataFrameSender([phone = m_phone] { return phone ? phone->dataClient() : nullptr; }, this))
{
    connect(m_sender, &DataFrameSender::problem, this, [](const QString &reason) { qCDebug(lcLink) << reason; });
    connect(m_sender, &DataFrameSender::contentWritten, this, &UploadJob::bytesMoved);
    // Files whose frame did not go out whole are kept with native separators for summary.
    connect(m_sender, &DataFrameSender::fileSent, this, [this](const QString &path, bool complete) {
        if (!complete)
            m_incomplete.append(QDir::toNativeSeparators(path));
    });
    connect(m_sender, &DataFrameSender::fileChanged, this,
        [this](const QString &path) { m_changed.append(QDir::toNativeSeparators(path)); });
}

// Sums the sizes stored in the plan, which can differ from the sizes announced, since those are
// read as each file opens.
qint64 UploadJob::totalBytes() const
{
    qint64 total = 0;
    for (const pcTree::File &file : m_plan.files)
        total += file.size;
    return total;
}

UploadPlan UploadJob::remainingPlan() const
{
    UploadPlan rest = m_plan;
    rest.folders = m_plan.folders.mid(m_foldersAsked);
    // m_current is -1 before any file goes, so the clamp keeps every file; otherwise the file in
    // transit stays, e.g. m_current 2 of 5 keeps files 2, 3 and 4.
    rest.files = m_plan.files.mid(std::max<qsizetype>(m_current, 0));
    rest.leftOut.clear();
    return rest;
}

void UploadJob::start()
{
    askNextFolder();
}

void UploadJob::askNextFolder()
{
    // With no folders in the plan this moves straight on to the files.
    if (m_foldersAsked == m_plan.folders.size()) {
        sendNextFile();
        return;
    }
    // The counter counts a folder as soon as it is asked for, so the text numbers from 1, e.g.
    // "(1/3)" for the first of three.
    const QString &folder = m_plan.folders.at(m_foldersAsked++);
    Q_EMIT progressText(tr("正在手机上新建文件夹 (%1/%2):\r\n").arg(m_foldersAsked).arg(m_plan.folders.size())
        + m_plan.phoneFolder + folder);
    const Phone::Request request = Phone::Request::answeredBy(msg::newFolderRequest(m_plan.phoneFolder, folder),
        Phone::Answer::folderCreated, [this](const msg::DirectoryListing &) { folderMade(); });
    if (!m_phone || !m_phone->ask(this, request)) {
        stop(tr("无法请手机新建文件夹 %1,上传已停止。").arg(m_plan.phoneFolder + folder));
        return;
    }
    // Set only once the phone took the request; cancel reads it to tell whether an answer is still
    // due.
    m_awaitingFolder = true;
}

void UploadJob::folderMade()
{
    m_awaitingFolder = false;
    // An answer arriving after phoneLeft or stop has ended the job changes nothing.
    if (isFinished())
        return;
    if (m_cancelling)
        finish();
    else
        askNextFolder();
}

void UploadJob::sendNextFile()
{
    // Starts from -1, so the first pass reads index 0; unreadable files are recorded and skipped,
    // and passing the end finishes the job.
    while (++m_current < m_plan.files.size()) {
        const pcTree::File &file = m_plan.files.at(m_current);
        // Announced only once it opens, with the size it has now; exactly that many bytes
        // are sent, so the phone, which reads the frame by it, stays in step.
        QFile source(file.sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            m_plan.leftOut.append({ QDir::toNativeSeparators(file.sourcePath), tr("无法读取") });
            continue;
        }
        const qint64 size = source.size();
        Phone::Request request = Phone::Request::answeredBy(
            msg::copyToPhoneRequest(msg::copyToPhoneLine(size, m_plan.phoneFolder, file.relativePath)),
            Phone::Answer::uploadStored, [this](const msg::DirectoryListing &) { fileStored(); });
        // Bytes go out only once the request is sent, and exactly the announced size is passed on.
        request.sent = [this, path = file.sourcePath, size] { m_sender->sendFile(path, size); };
        if (!m_phone || !m_phone->ask(this, request)) {
            stop(tr("无法向手机发送 %1,上传已停止。").arg(QDir::toNativeSeparators(file.sourcePath)));
            return;
        }
        showSending(m_current);
        return;
    }
    finish();
}

void UploadJob::showSending(qsizetype index)
{
    const pcTree::File &file = m_plan.files.at(index);
    Q_EMIT progressText((index == 0 ? tr("从%1\r\n到:\r\n%2") : tr("从:%1\r\n到:\r\n%2"))
            .arg(file.sourcePath, m_plan.phoneFolder + file.relativePath));
}

void UploadJob::fileStored()
{
    if (isFinished())
        return;
    // m_current still points at the announced file, because sendNextFile has not run since.
    m_result.arrived.append(m_plan.files.at(m_current).sourcePath);
    Q_EMIT fileDone();
    if (m_cancelling) {
        finish();
        return;
    }
    // Each file is announced on its own: the phone calls every one its last.
    sendNextFile();
}

void UploadJob::cancel()
{
    // The request or file in transit is let finish: its answer ends the job.
    m_result.cancelled = true;
    m_cancelling = true;
    // Ends at once only when no answer is due: no folder is awaited and no file has been announced
    // yet.
    if (!m_awaitingFolder && m_current < 0)
        finish();
}

void UploadJob::phoneLeft()
{
    m_result.phoneLeft = true;
    m_sender->clear();
    stop(tr("手机已断开,上传已停止。"));
}

void UploadJob::stop(const QString &reason)
{
    m_result.stopReason = reason;
    finish();
}

QString UploadJob::summary() const
{
    // A cancelled job reports nothing, even when a stop reason was also recorded.
    if (m_result.cancelled)
        return {};
    QStringList parts;
    if (!m_result.stopReason.isEmpty())
        parts.append(m_result.stopReason);
    if (!m_incomplete.isEmpty())
        parts.append(tr("以下文件未能完整发送到手机:\n") + m_incomplete.join(u'\n'));
    if (!m_changed.isEmpty()) {
        parts.append(tr("以下文件在发送时有了变化,手机上的副本与电脑上的不同,可能不完整:\n")
            + m_changed.join(u'\n'));
    }
    if (!m_plan.leftOut.isEmpty()) {
        QStringList shown;
        for (const pcTree::LeftOut &entry : m_plan.leftOut)
            shown.append(entry.path + u" ("_s + entry.reason + u')');
        parts.append(tr("以下项目没有上传:\n") + shown.join(u'\n'));
    }
    // Sections are set apart by a blank line; the result is empty when there is nothing to report.
    return parts.join(u"\n\n"_s);
}
