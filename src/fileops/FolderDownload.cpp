#include "FolderDownload.h"

#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "session/ListingRequests.h"
#include "wire/PhoneLink.h"

using namespace Qt::StringLiterals;

FolderDownload::FolderDownload(ListingRequests &listings, PhoneLink &link, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_prompter(prompter)
    , m_walk([this, &listings](const QString &phoneFolder) {
        return listings.request(
            phoneFolder, &m_walk, [this](const msg::DirectoryListing &listing) { m_walk.take(listing); });
    })
{
    connect(&m_walk, &PhoneFolderWalk::progressed, this, [this](qsizetype folders, qsizetype files) {
        if (m_done)
            Q_EMIT walkProgressed(folders, files);
    });
    connect(&m_walk, &PhoneFolderWalk::finished, this, [this](const PhoneFolderWalk::Tree &tree) {
        m_failed = {};
        if (m_done)
            std::exchange(m_done, {})(tree);
        else
            removeEmptied(tree);
    });
    connect(&m_walk, &PhoneFolderWalk::failed, this, [this](const QString &message) {
        m_done = {};
        if (m_failed)
            std::exchange(m_failed, {})(message);
        else
            m_prompter.inform(message + tr("剪切后留下的空目录仍在手机上。"));
    });
}

QString FolderDownload::walkText(qsizetype folders, qsizetype files)
{
    return tr("正在读取目录…\r\n\r\n已找到 %1 个文件夹, %2 个文件").arg(folders).arg(files);
}

void FolderDownload::walk(const QStringList &phoneFolders, Walked done, Failed failed)
{
    // A paste comes before tidying up after an earlier cut.
    m_walk.cancel();
    m_done = std::move(done);
    m_failed = std::move(failed);
    m_walk.start(phoneFolders);
}

void FolderDownload::cancelWalk()
{
    m_done = {};
    m_failed = {};
    m_walk.cancel();
}

void FolderDownload::removeEmptiedAfterCut(const QStringList &phoneFolders)
{
    if (phoneFolders.isEmpty() || m_walk.isRunning())
        return;
    // Listed again rather than trusted from before: whatever reached them meanwhile, or
    // was declined, keeps its folder on the phone.
    m_walk.start(phoneFolders);
}

void FolderDownload::removeEmptied(const PhoneFolderWalk::Tree &tree)
{
    const QStringList empty = PhoneFolderWalk::emptyFolders(tree);
    if (!empty.isEmpty())
        m_link.sendCommand(msg::deletePhoneDirsRequest(empty));
}

void FolderDownload::phoneLeft()
{
    m_walk.phoneLeft();
}

FolderWalkJob::FolderWalkJob(FolderDownload &folders, QStringList phoneFolders, QObject *parent)
    : TransferJob(parent)
    , m_folders(folders)
    , m_phoneFolders(std::move(phoneFolders))
{
    connect(&folders, &FolderDownload::walkProgressed, this,
        [this](qsizetype found, qsizetype files) { Q_EMIT progressText(FolderDownload::walkText(found, files)); });
}

void FolderWalkJob::start()
{
    Q_EMIT progressText(FolderDownload::walkText(0, 0));
    m_folders.walk(
        m_phoneFolders,
        [this](const PhoneFolderWalk::Tree &tree) {
            m_tree = tree;
            finish();
        },
        [this](const QString &message) {
            m_result.stopReason = message + tr("没有复制任何文件。");
            finish();
        });
}

void FolderWalkJob::cancel()
{
    // Stopped before anything is created or asked for.
    m_folders.cancelWalk();
    m_result.cancelled = true;
    finish();
}

void FolderWalkJob::phoneLeft()
{
    m_result.phoneLeft = true;
    m_folders.cancelWalk();
    m_result.stopReason = tr("手机已断开。没有复制任何文件。");
    finish();
}
