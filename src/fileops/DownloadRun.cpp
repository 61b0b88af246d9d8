#include "DownloadRun.h"

#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "platform/PcFolders.h"
#include "platform/SafeFileName.h"
#include "state/DownloadRunState.h"
#include "state/PendingLists.h"
#include "state/TransferRunState.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

#include <filesystem>
#include <utility>

using namespace Qt::StringLiterals;

// Where one received file goes until it is whole: a QSaveFile (synced on commit) when
// the phone deletes its copy afterwards, otherwise a temporary file beside the target
// that is renamed over it without a sync.
class TargetFile
{
public:
    TargetFile(const QString &target, bool durable)
        : m_target(target)
    {
        if (durable) {
            m_save = std::make_unique<QSaveFile>(target);
        } else {
            const QFileInfo info(target);
            m_temp = std::make_unique<QTemporaryFile>(info.dir().filePath(u".~"_s + info.fileName() + u".XXXXXX"_s));
        }
    }

    bool open() { return m_save ? m_save->open(QIODevice::WriteOnly) : m_temp->open(); }

    QString errorString() const { return m_save ? m_save->errorString() : m_temp->errorString(); }

    bool write(QByteArrayView bytes)
    {
        QFileDevice &file = m_save ? static_cast<QFileDevice &>(*m_save) : *m_temp;
        return file.write(bytes.data(), bytes.size()) == bytes.size();
    }

    // Puts the whole file under the target's name; the error's text when it cannot.
    std::optional<QString> commit()
    {
        if (m_save) {
            if (m_save->commit())
                return std::nullopt;
            return m_save->errorString();
        }
        if (!m_temp->flush())
            return m_temp->errorString();
        // An existing target keeps its permissions; a new file gets the usual ones
        // rather than the temporary file's owner-only ones.
        const QFileDevice::Permissions keep = QFileInfo::exists(m_target)
            ? QFile::permissions(m_target)
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        m_temp->setPermissions(keep);
        m_temp->close();
        std::error_code error;
        // Replaces an existing target in one step, on POSIX and Windows alike.
        std::filesystem::rename(std::filesystem::path(m_temp->fileName().toStdU16String()),
            std::filesystem::path(m_target.toStdU16String()), error);
        if (error)
            return QString::fromLocal8Bit(error.message());
        m_temp->setAutoRemove(false);
        return std::nullopt;
    }

private:
    QString m_target;
    std::unique_ptr<QSaveFile> m_save;
    std::unique_ptr<QTemporaryFile> m_temp; // removed with this object unless committed
};

struct DownloadRun::Incoming
{
    int number = 0; // the file's entry in localTargets, from 1
    QString target;
    std::unique_ptr<TargetFile> file; // null when the bytes are not written
    QString failure; // why the file is not written; empty when it is
    bool watched = false; // a copy with the progress window open: closing it cancels
    bool cancelled = false;
};

DownloadRun::DownloadRun(DownloadRunState &state, PendingLists &pending, PhoneLink &link, Prompter &prompter,
    ProgressWindow &progress, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_pending(pending)
    , m_link(link)
    , m_prompter(prompter)
    , m_progress(progress)
{
    connect(&progress, &QDialog::finished, this, &DownloadRun::progressClosed);
}

DownloadRun::~DownloadRun() = default;

bool DownloadRun::expectsFiles() const
{
    return m_state.receivedCount < m_state.localTargets.size();
}

qint64 DownloadRun::frameStarted()
{
    m_frame = std::make_unique<Incoming>();
    Incoming &frame = *m_frame;
    frame.number = m_state.receivedCount + 1;
    frame.target = m_state.localTargets.at(oneBased(frame.number));
    frame.watched = !m_state.cut && m_progress.isVisible();
    const qint64 size = m_state.localTargetSizes.value(oneBased(frame.number), -1);
    if (const std::optional<QString> refused = safeFileName::targetRefusal(frame.target)) {
        frame.failure = *refused;
        return size;
    }
    // The temporary file sits beside the target so the final rename stays on one disk.
    frame.file = std::make_unique<TargetFile>(frame.target, m_state.cut);
    if (!frame.file->open()) {
        frame.failure = u"无法写入: "_s + frame.file->errorString();
        frame.file.reset();
    }
    return size;
}

bool DownloadRun::frameContent(QByteArrayView content)
{
    Incoming &frame = *m_frame;
    Q_EMIT contentReceived(content.size());
    if (frame.file && !frame.file->write(content)) {
        frame.failure = u"无法写入: "_s + frame.file->errorString();
        frame.file.reset();
    }
    return true;
}

void DownloadRun::frameAbandoned()
{
    // The temporary file goes with it; an existing target stays as it was.
    m_frame.reset();
}

void DownloadRun::frameEnded()
{
    const std::unique_ptr<Incoming> frame = std::move(m_frame);
    const int received = frame->number;
    m_state.receivedCount = received;
    if (frame->cancelled) {
        // The user closed the window: the copy stops here and the phone is asked nothing.
        takeBackEmptyFolders();
        reportFailures();
        return;
    }
    if (frame->file) {
        if (const std::optional<QString> error = frame->file->commit())
            frame->failure = u"无法写入: "_s + *error;
    }
    if (!frame->failure.isEmpty())
        m_failures.append(frame->target + u" ("_s + frame->failure + u')');

    if (m_state.cut) {
        if (!frame->failure.isEmpty()) {
            m_failures.append(u"剪切已停止,这些文件和其后的文件仍在手机上。"_s);
            stopCut(received - 1);
            return;
        }
        if (received >= m_state.phoneSources.size()) {
            m_link.sendCommand(msg::cutDoneMessage());
            if (m_progress.isVisible())
                m_progress.close();
            m_pending.phoneCutList.clear();
            m_pending.clipSourceTag.clear();
            m_pending.phoneClipText.clear();
            m_pending.phoneClipSizes.clear();
            endRun();
            Q_EMIT cutEnded(true);
            return;
        }
        if (m_state.cutStopping) {
            // This file is whole on the PC: the phone may let it go, and keeps the rest.
            m_link.sendCommand(msg::cutDoneMessage());
            stopCut(received);
            return;
        }
        m_link.sendCommand(msg::cutToPcRequest(m_state.phoneSources.at(received)));
        if (m_progress.isVisible() && received <= m_state.localTargets.size())
            m_progress.setProgressText(progressText(received, m_state.phoneSources.at(oneBased(received))));
        return;
    }

    if (received < m_state.localTargets.size()) {
        QTimer::singleShot(continueDelayMs, this, [this, received] { continueCopy(received); });
        return;
    }
    if (m_progress.isVisible())
        m_progress.close();
    m_pending.phoneClipText.clear();
    m_pending.phoneClipSizes.clear();
    endRun();
}

void DownloadRun::endRun()
{
    m_state.receivedCount = 0;
    // A stray frame after the run must not land on a file just written.
    m_state.localTargets.clear();
    m_state.localTargetSizes.clear();
    m_state.phoneSources.clear();
    m_state.cut = false;
    m_state.cutStopping = false;
    m_state.madeFolders.clear();
    reportFailures();
}

void DownloadRun::stopCut(int moved)
{
    // Asking for the next file, or saying the cut is done, tells the phone that the one
    // before arrived and may go from there. The files after the moved ones stay on the
    // phone, and in the pending list; the moved ones leave it.
    for (const QString &phonePath : m_state.phoneSources.first(std::min<qsizetype>(moved, m_state.phoneSources.size())))
        m_pending.dropPhoneEntry(phonePath);
    if (m_progress.isVisible())
        m_progress.close();
    takeBackEmptyFolders();
    endRun();
    Q_EMIT cutEnded(false);
}

void DownloadRun::continueCopy(int received)
{
    if (!m_progress.isVisible()) {
        // Closing the window stops a copy: no further file is asked for.
        takeBackEmptyFolders();
        reportFailures();
        return;
    }
    if (received > m_state.localTargets.size())
        return;
    m_progress.setProgressText(progressText(received, m_state.localTargets.at(oneBased(received))));
    m_link.sendCommand(msg::continueRequest());
}

void DownloadRun::progressClosed()
{
    if (m_state.cut) {
        // A cut stops after the file in transit: that one arrives whole, since the phone
        // deletes it once it hears of anything further.
        m_state.cutStopping = expectsFiles();
        return;
    }
    if (!m_frame || !m_frame->watched || m_frame->cancelled)
        return;
    // The file in transit is not kept: its temporary file goes now, the rest of its
    // bytes pass by unwritten, and any existing file of that name stays as it was.
    m_frame->cancelled = true;
    m_frame->file.reset();
}

void DownloadRun::takeBackEmptyFolders()
{
    pcfolders::removeEmptyFolders(std::exchange(m_state.madeFolders, {}));
}

void DownloadRun::reportFailures()
{
    if (m_failures.isEmpty())
        return;
    m_prompter.inform(u"以下文件没有保存到电脑:\n"_s + std::exchange(m_failures, {}).join(u'\n'));
}

QString DownloadRun::progressText(int received, const QString &path) const
{
    const QString total = QString::number(m_state.localTargets.size());
    return u"共"_s + total + u"个文件,已接收:"_s + QString::number(received) + u'/' + total + u"\r\n\r\n"_s + path;
}
