/*
 * Both classes drive a PhoneFolderWalk, feeding it listings through listingsOf, which asks the
 * phone for each folder and hands the answer to that walk. removeEmptiedAfterCut walks the folders
 * a cut came from and sends one delete request for the folders the fresh tree shows empty.
 * FolderWalkJob wraps a walk as a TransferJob, so the progress window shows its running count and
 * can stop it, and keeps the finished tree for planning the download. Each ends when its walk
 * signals finished or failed.
 */
#include "FolderDownload.h"

#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "session/ConnectionManager.h"
#include "session/Phone.h"

using namespace Qt::StringLiterals;

FolderDownload::FolderDownload(ConnectionManager &connection, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_prompter(prompter)
{
}

QString FolderDownload::walkText(qsizetype folders, qsizetype files)
{
    return tr("正在读取目录…\r\n\r\n已找到 %1 个文件夹, %2 个文件").arg(folders).arg(files);
}

PhoneFolderWalk::Request FolderDownload::listingsOf(Phone *phone, PhoneFolderWalk &walk)
{
    // The phone is held by QPointer, so after it is destroyed each request returns false; the walk
    // is captured by reference and has to outlive its requests.
    return [phone = QPointer<Phone>(phone), &walk](const QString &phoneFolder) {
        return phone
            && phone->askListing(
                &walk, phoneFolder, [&walk](const msg::DirectoryListing &listing) { walk.take(listing); });
    };
}

void FolderDownload::removeEmptiedAfterCut(const QStringList &phoneFolders)
{
    Phone *phone = m_connection.phone();
    if (phoneFolders.isEmpty() || !phone)
        return;
    // Listed again rather than trusted from before: whatever reached them meanwhile, or
    // was declined, keeps its folder on the phone.
    auto *walk = new PhoneFolderWalk({}, this);
    walk->setRequest(listingsOf(phone, *walk));
    connect(walk, &PhoneFolderWalk::finished, this, [this, walk, phone = QPointer<Phone>(phone)](
                                                         const PhoneFolderWalk::Tree &tree) {
        // deleteLater rather than delete, because the walk is still emitting this signal.
        walk->deleteLater();
        const QStringList empty = PhoneFolderWalk::emptyFolders(tree);
        if (empty.isEmpty() || !phone)
            return;
        phone->ask(this,
            Phone::Request::answeredBy(msg::deletePhoneDirsRequest(empty), Phone::Answer::foldersDeleted,
                [this](const msg::DirectoryListing &) { Q_EMIT foldersRemoved(); }));
    });
    connect(walk, &PhoneFolderWalk::failed, this, [this, walk, phone = QPointer<Phone>(phone)](const QString &message) {
        walk->deleteLater();
        // A phone that left is said once, by the run that was cut.
        if (phone && phone == m_connection.phone())
            m_prompter.inform(message + tr("剪切后留下的空目录仍在手机上。"));
    });
    walk->start(phoneFolders);
}

FolderWalkJob::FolderWalkJob(Phone *phone, QStringList phoneFolders, QObject *parent)
    : TransferJob(parent)
    , m_phoneFolders(std::move(phoneFolders))
    , m_walk(new PhoneFolderWalk({}, this))
{
    m_walk->setRequest(FolderDownload::listingsOf(phone, *m_walk));
    connect(m_walk, &PhoneFolderWalk::progressed, this, [this](qsizetype found, qsizetype files) {
        Q_EMIT progressText(FolderDownload::walkText(found, files));
    });
    connect(m_walk, &PhoneFolderWalk::finished, this, [this](const PhoneFolderWalk::Tree &tree) {
        m_tree = tree;
        finish();
    });
    connect(m_walk, &PhoneFolderWalk::failed, this, [this](const QString &message) {
        // A reason already set, such as the one from phoneLeft, is kept.
        if (m_result.stopReason.isEmpty())
            m_result.stopReason = message + tr("没有复制任何文件。");
        finish();
    });
}

void FolderWalkJob::start()
{
    Q_EMIT progressText(FolderDownload::walkText(0, 0));
    m_walk->start(m_phoneFolders);
}

void FolderWalkJob::cancel()
{
    // Stopped before anything is created or asked for.
    m_walk->cancel();
    // A cancel leaves stopReason empty, so summary is empty too.
    m_result.cancelled = true;
    finish();
}

void FolderWalkJob::phoneLeft()
{
    m_result.phoneLeft = true;
    // The reason is set before the walk is cancelled, so a failed signal that might follow keeps
    // it.
    m_result.stopReason = tr("手机已断开。没有复制任何文件。");
    m_walk->cancel();
    finish();
}
