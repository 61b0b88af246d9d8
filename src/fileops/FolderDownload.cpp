#include "FolderDownload.h"

#include "link/ListingRequests.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

using namespace Qt::StringLiterals;

FolderDownload::FolderDownload(
    ListingRequests &listings, PhoneLink &link, ProgressWindow &progress, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_progress(progress)
    , m_prompter(prompter)
    , m_walk([&listings](const QString &phoneFolder) {
        return listings.request(phoneFolder, ListingRequests::Asker::folderWalk);
    })
{
    connect(&listings, &ListingRequests::folderWalkListing, &m_walk, &PhoneFolderWalk::take);
    connect(&m_walk, &PhoneFolderWalk::progressed, this, [this](qsizetype folders, qsizetype files) {
        if (m_done)
            m_progress.setProgressText(walkText(folders, files));
    });
    connect(&m_walk, &PhoneFolderWalk::finished, this, [this](const PhoneFolderWalk::Tree &tree) {
        if (!m_done) {
            removeEmptied(tree);
            return;
        }
        m_progress.hide();
        std::exchange(m_done, {})(tree);
    });
    connect(&m_walk, &PhoneFolderWalk::failed, this, [this](const QString &message) {
        if (!m_done) {
            m_prompter.inform(message + u"剪切后留下的空目录仍在手机上。"_s);
            return;
        }
        m_done = {};
        m_progress.hide();
        m_prompter.inform(message + u"没有复制任何文件。"_s);
    });
    // Closing the window while the folders are read stops the paste before anything is
    // created or asked for.
    connect(&progress, &QDialog::finished, this, [this] {
        if (m_done && m_walk.isRunning()) {
            m_walk.cancel();
            m_done = {};
        }
    });
}

QString FolderDownload::walkText(qsizetype folders, qsizetype files)
{
    return u"正在读取目录…\r\n\r\n已找到 %1 个文件夹, %2 个文件"_s.arg(folders).arg(files);
}

void FolderDownload::walk(const QStringList &phoneFolders, Walked done)
{
    // A paste comes before tidying up after an earlier cut.
    m_walk.cancel();
    m_done = std::move(done);
    if (m_progress.isVisible())
        m_progress.hide();
    m_progress.setWindowModality(Qt::WindowModal);
    m_progress.startBytes(-1);
    m_progress.setProgressText(walkText(0, 0));
    m_progress.open();
    m_walk.start(phoneFolders);
}

void FolderDownload::cutStarting(const QStringList &phoneFolders)
{
    m_cutFolders = phoneFolders;
}

void FolderDownload::cutEnded(bool complete)
{
    const QStringList folders = std::exchange(m_cutFolders, {});
    if (!complete || folders.isEmpty() || m_walk.isRunning())
        return;
    // Listed again rather than trusted from before: whatever reached them meanwhile, or
    // was declined, keeps its folder on the phone.
    m_walk.start(folders);
}

void FolderDownload::removeEmptied(const PhoneFolderWalk::Tree &tree)
{
    const QStringList empty = PhoneFolderWalk::emptyFolders(tree);
    if (!empty.isEmpty())
        m_link.sendCommand(msg::deletePhoneDirsRequest(empty));
}

void FolderDownload::phoneLeft()
{
    m_cutFolders.clear();
    m_walk.phoneLeft();
}
