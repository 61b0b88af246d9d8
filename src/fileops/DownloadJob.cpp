#include "DownloadJob.h"

#include "protocol/ListingContent.h"
#include "platform/PcFolders.h"
#include "platform/SafeFileName.h"
#include "platform/TargetFile.h"
#include "protocol/Messages.h"
#include "session/Phone.h"
#include "wire/GbkCodec.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
constexpr const char *cannotSendText = QT_TRANSLATE_NOOP("DownloadJob", "名字无法发送给手机");
} // namespace

DownloadJob::DownloadJob(DownloadPlan plan, Phone *phone, QObject *parent)
    : TransferJob(parent)
    , m_plan(std::move(plan))
    , m_phone(phone)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(continueDelayMs);
    connect(&m_pause, &QTimer::timeout, this, &DownloadJob::askToContinue);
}

DownloadJob::~DownloadJob() = default;

qint64 DownloadJob::totalBytes() const
{
    qint64 total = 0;
    for (const DownloadEntry &file : m_plan.files) {
        if (file.size < 0)
            return -1;
        total += file.size;
    }
    return total;
}

DownloadPlan DownloadJob::remainingPlan() const
{
    DownloadPlan rest = m_plan;
    rest.files.clear();
    if (m_plan.cut) {
        for (qsizetype i = 0; i < std::min(m_current, m_plan.files.size()); ++i) {
            DownloadEntry file = m_plan.files.at(i);
            if (m_result.arrived.contains(file.phonePath) && !m_deleted.contains(file.phonePath)) {
                file.arrivedBefore = true;
                rest.files.append(file);
            }
        }
    }
    rest.files.append(m_plan.files.mid(m_current));
    return rest;
}

void DownloadJob::start()
{
    if (!makeFolders())
        return;
    if (m_plan.files.isEmpty()) {
        end();
        return;
    }
    if (!m_plan.askedTogether || m_plan.cut) {
        requestNext();
        return;
    }
    // Files that cannot be asked for are taken out before the one request names the rest.
    QList<DownloadEntry> sendable;
    for (const DownloadEntry &file : std::as_const(m_plan.files)) {
        if (const std::optional<QString> reason = notAskedReason(file))
            fail(file, *reason);
        else
            sendable.append(file);
    }
    m_plan.files = sendable;
    if (m_plan.files.isEmpty()) {
        end();
        return;
    }
    QStringList paths;
    for (const DownloadEntry &file : std::as_const(m_plan.files))
        paths.append(file.phonePath);
    if (askForFrame(msg::copyToPcRequest(paths)))
        Q_EMIT progressText(receivedText());
}

bool DownloadJob::askForFrame(const QString &request)
{
    // The frame is taken at the file's listed size, by this job or, once it has ended,
    // read past by the phone's conversation.
    if (!m_phone || !m_phone->ask(this, Phone::Request::frame(request, this, m_plan.files.at(m_current).size))) {
        stop(tr("无法向手机发送请求。"));
        return false;
    }
    m_requested = true;
    return true;
}

void DownloadJob::askToDelete(const QString &phonePath)
{
    // Goes even after this job has ended: the file is whole on the PC.
    if (!m_phone)
        return;
    m_phone->ask(this,
        Phone::Request::answeredBy(msg::deletePhoneFilesRequest({ phonePath }), Phone::Answer::filesDeleted,
            [this, phonePath](const msg::DirectoryListing &) { m_deleted.insert(phonePath); }));
}

bool DownloadJob::stillWhole(const DownloadEntry &file)
{
    const QFileInfo copy(file.pcPath);
    return copy.isFile() && !copy.isSymLink() && file.size >= 0 && copy.size() == file.size;
}

bool DownloadJob::makeFolders()
{
    QStringList notMade;
    for (const QString &folder : std::as_const(m_plan.folders)) {
        const QFileInfo info(folder);
        if (info.isSymLink()) {
            notMade.append(tr("%1 (是一个链接)").arg(QDir::toNativeSeparators(folder)));
            break;
        }
        if (info.isDir())
            continue;
        if (!QDir().mkdir(folder)) {
            notMade.append(QDir::toNativeSeparators(folder));
            break;
        }
        m_madeFolders.append(folder);
        m_newestBelowMadeFolder.insert(folder, QDateTime());
    }
    if (notMade.isEmpty())
        return true;
    // Nothing is asked for, so the folders made before the failure go again.
    pcfolders::removeEmptyFolders(std::exchange(m_madeFolders, {}));
    stop(tr("无法在电脑上创建以下文件夹,没有复制任何文件:\n") + notMade.join(u'\n'));
    return false;
}

void DownloadJob::noteArrivalTime(const QString &pcPath, const QDateTime &time)
{
    for (QString folder = QFileInfo(pcPath).path();; folder = QFileInfo(folder).path()) {
        const auto made = m_newestBelowMadeFolder.find(folder);
        if (made == m_newestBelowMadeFolder.end())
            return;
        if (!made->isValid() || *made < time)
            *made = time;
    }
}

void DownloadJob::dateMadeFolders()
{
    // Last, once nothing more is written into them: every file written changes its folder's time.
    for (const QString &folder : std::as_const(m_madeFolders)) {
        const QDateTime newest = m_newestBelowMadeFolder.value(folder);
        if (newest.isValid())
            pcfolders::setModified(folder, newest);
    }
}

void DownloadJob::requestNext()
{
    while (m_current < m_plan.files.size()) {
        const DownloadEntry &file = m_plan.files.at(m_current);
        if (const std::optional<QString> reason = notAskedReason(file)) {
            fail(file, *reason);
            ++m_current;
            continue;
        }
        if (file.arrivedBefore && stillWhole(file)) {
            m_result.arrived.append(file.phonePath);
            ++m_received;
            Q_EMIT fileDone();
            askToDelete(file.phonePath);
            ++m_current;
            continue;
        }
        if (askForFrame(msg::copyToPcRequest({ file.phonePath })) && m_received == 0)
            Q_EMIT progressText(receivedText());
        return;
    }
    end();
}

void DownloadJob::askToContinue()
{
    if (!isFinished())
        askForFrame(msg::continueRequest());
}

qint64 DownloadJob::frameStarted()
{
    const DownloadEntry &file = m_plan.files.at(m_current);
    m_fileFailure.clear();
    m_fileDiffered = false;
    m_file.reset();
    m_file = std::make_unique<TargetFile>(file.pcPath, m_plan.cut);
    if (const std::optional<QString> reason = m_file->open()) {
        m_fileFailure = tr("无法写入: %1").arg(*reason);
        m_file.reset();
    }
    return file.size;
}

bool DownloadJob::frameContent(QByteArrayView content)
{
    Q_EMIT bytesMoved(content.size());
    // After a failed write the rest of the frame passes by; commit() names the reason.
    if (m_file)
        m_file->write(content);
    return true;
}

void DownloadJob::frameSizeDiffered()
{
    m_fileDiffered = true;
}

void DownloadJob::frameAbandoned()
{
    // The temporary file goes with it; an existing target stays as it was.
    m_file.reset();
}

void DownloadJob::frameEnded()
{
    // The frame in transit when the job stopped may end before the session lets go of
    // the job: its file did not arrive, and the phone must not be told that it did.
    if (isFinished())
        return;
    const DownloadEntry &file = m_plan.files.at(m_current);
    const std::unique_ptr<TargetFile> written = std::move(m_file);
    ++m_received;
    if (m_fileFailure.isEmpty() && written) {
        if (m_fileDiffered && written->written() == 0 && file.size > 0) {
            // An empty frame for a file listed with content: the phone no longer has it.
            m_fileFailure = tr("手机上已没有这个文件");
        } else if (const std::optional<QDateTime> time = m_fileDiffered ? std::nullopt : listedTime(file.time);
                   const std::optional<QString> reason = written->commit(time)) {
            // A file that is not what its listing said keeps the time it was written.
            m_fileFailure = tr("无法写入: %1").arg(*reason);
        } else if (time) {
            noteArrivalTime(file.pcPath, *time);
        }
    }
    if (!m_fileFailure.isEmpty()) {
        fail(file, m_fileFailure);
    } else {
        m_result.arrived.append(file.phonePath);
        if (m_fileDiffered) {
            m_result.differed.append(file.phonePath);
        } else if (m_plan.cut) {
            // Whole and on the disk: the phone may let it go now, and only now.
            askToDelete(file.phonePath);
        }
    }
    Q_EMIT progressText(receivedText());
    Q_EMIT fileDone();
    ++m_current;
    if (m_current >= m_plan.files.size()) {
        end();
        return;
    }
    if (m_plan.askedTogether && !m_plan.cut)
        m_pause.start();
    else
        requestNext();
}

std::optional<QString> DownloadJob::notAskedReason(const DownloadEntry &file)
{
    if (!gbk::canEncode(file.phonePath))
        return tr(cannotSendText);
    // Refused before a byte is asked for: such a file could not be written anyway.
    return safeFileName::targetRefusal(file.pcPath);
}

void DownloadJob::fail(const DownloadEntry &entry, const QString &reason)
{
    m_result.failed.append(QDir::toNativeSeparators(entry.pcPath) + u" ("_s + reason + u')');
}

void DownloadJob::cancel()
{
    if (isFinished())
        return;
    // The file in transit is not kept: its temporary file goes now and the rest of its
    // bytes pass by unwritten. The phone keeps every file that did not arrive.
    m_file.reset();
    m_result.cancelled = true;
    end();
}

void DownloadJob::phoneLeft()
{
    if (isFinished())
        return;
    m_result.phoneLeft = true;
    m_file.reset();
    stop(tr("手机已断开。"));
}

void DownloadJob::stop(const QString &reason)
{
    m_result.stopReason = reason;
    end();
}

void DownloadJob::end()
{
    m_pause.stop();
    // A job that stops takes back the folders it made that nothing was written to.
    if (!m_result.ranToEnd())
        pcfolders::removeEmptyFolders(std::exchange(m_madeFolders, {}));
    dateMadeFolders();
    finish();
}

QString DownloadJob::receivedText() const
{
    const DownloadEntry &file = m_plan.files.at(m_current);
    // Before the first file arrives: the one asked for.
    return tr("共%1个文件,已接收:%2/%1").arg(m_plan.files.size()).arg(m_received) + u"\r\n\r\n"_s
        + (m_received == 0 || m_plan.cut ? file.phonePath : file.pcPath);
}

QString DownloadJob::summary() const
{
    QStringList parts;
    if (!m_result.stopReason.isEmpty()) {
        QString stopped = m_result.stopReason;
        // Files before the one in transit arrived or are named below as failed.
        if (m_requested) {
            stopped += tr("\n已收到 %1 个文件,共 %2 个。").arg(m_result.arrived.size()).arg(m_plan.files.size());
            QStringList missing;
            for (qsizetype i = m_current; i < m_plan.files.size(); ++i)
                missing.append(m_plan.files.at(i).phonePath);
            if (!missing.isEmpty())
                stopped += tr("\n以下文件没有收到,仍在手机上:\n") + missing.join(u'\n');
        }
        parts.append(stopped);
    }
    if (!m_result.failed.isEmpty())
        parts.append(tr("以下文件没有保存到电脑:\n") + m_result.failed.join(u'\n'));
    if (!m_result.differed.isEmpty()) {
        parts.append(tr("以下文件在手机上列出后有了变化,收到的大小与列表不同:\n") + m_result.differed.join(u'\n')
            + (m_plan.cut ? tr("\n它们仍留在手机上。") : QString()));
    }
    return parts.join(u"\n\n"_s);
}
