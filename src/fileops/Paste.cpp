#include "Paste.h"

#include "FolderDownload.h"
#include "PcTreeWalk.h"
#include "PhoneNames.h"
#include "UploadRun.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "link/ConnectionManager.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "platform/PcFolders.h"
#include "state/DownloadRunState.h"
#include "state/PendingLists.h"
#include "state/TransferRunState.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString notConnectedText = u"您未连接手机,请点击下面的连接按钮进行连接!"_s;
const QString overwriteQuestion = u"已存在,是否覆盖?"_s;
const QString overwriteAllQuestion = u"后面若出现已存在的文件全部覆盖吗?"_s;

QStringList splitLines(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(msg::lineSeparator.toString());
}

// The length part of an announcement line: the text before its first "|*|".
QString lengthPart(const QString &line)
{
    const qsizetype pair = line.indexOf(msg::pairSeparator);
    return pair < 0 ? line : line.first(pair);
}

template<typename T> void removeFlagged(QList<T> &list, const QList<bool> &flags)
{
    for (qsizetype i = std::min(list.size(), flags.size()) - 1; i >= 0; --i) {
        if (flags.at(i))
            list.removeAt(i);
    }
}
} // namespace

Paste::Paste(MainWindow &window, PcPane &pcPane, const PhonePane &phonePane, const PhoneFolderModel &phoneFolder,
    PendingLists &pending, DownloadRunState &download, TransferRunState &run, PhoneLink &link,
    const ConnectionManager &connection, Prompter &prompter, ProgressWindow &progress, UploadRun &uploadRun,
    FolderDownload &folderDownload, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pcPane(pcPane)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_pending(pending)
    , m_download(download)
    , m_run(run)
    , m_link(link)
    , m_connection(connection)
    , m_prompter(prompter)
    , m_progress(progress)
    , m_uploadRun(uploadRun)
    , m_folderDownload(folderDownload)
    , m_spaceQuery([](const QString &folder) {
        const QStorageInfo storage(folder);
        return storage.isValid() ? storage.bytesAvailable() : qint64(-1);
    })
{
}

void Paste::paste()
{
    // The questions of the paste before are still open.
    if (m_asking)
        return;
    const int page = m_window.currentPage();
    if (page == MainWindow::pcPage && !m_pending.phoneClipText.isEmpty()) {
        download();
        return;
    }
    if (page != MainWindow::phonePage) {
        finalStep();
        return;
    }
    if (!m_connection.connected()) {
        m_prompter.inform(notConnectedText);
        return;
    }
    if (!m_pending.pcNames.isEmpty()) {
        upload();
        return;
    }
    if (m_pending.clipSourceTag == u"手机"_s && !m_pending.phoneCutList.isEmpty())
        move();
    finalStep();
}

void Paste::finalStep()
{
    // The paste button is bound to its action and follows it by itself.
    m_window.actions().copy()->setEnabled(true);
}

void Paste::cutEnded(bool complete)
{
    if (!complete)
        setPasteEnabled(!m_pending.phoneCutList.isEmpty());
}

void Paste::setPasteEnabled(bool enabled)
{
    m_window.actions().setPasteEnabled(enabled);
}

qint64 Paste::missingSpace(const QList<qint64> &sizes, qint64 available)
{
    qint64 needed = 0;
    for (const qint64 size : sizes)
        needed += std::max<qint64>(0, size);
    return needed > available ? needed - available : 0;
}

QString Paste::noSpaceText(const QString &folder, qint64 missing)
{
    return QDir::toNativeSeparators(folder) + u" 所在磁盘空间不足,还差 "_s + ProgressWindow::sizeText(missing)
        + u"。没有复制任何文件。"_s;
}

void Paste::askOverwrites(const QStringList &questions, bool offerAll, std::function<void(QList<bool>)> done)
{
    struct Run
    {
        QStringList questions; // empty: no clash, nothing to ask
        QList<bool> declined;
        bool offerAll = false;
        bool overwriteAll = false;
        qsizetype next = 0;
        std::function<void(QList<bool>)> done;
    };
    auto run = std::make_shared<Run>();
    run->questions = questions;
    run->declined = QList<bool>(questions.size(), false);
    run->offerAll = offerAll;
    run->done = std::move(done);
    m_asking = true;

    // Each answer asks the next question; the step keeps itself alive through the
    // prompter's callbacks only.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, run, self = std::weak_ptr<std::function<void()>>(step)] {
        while (run->next < run->questions.size() && (run->questions.at(run->next).isEmpty() || run->overwriteAll))
            ++run->next;
        if (run->next >= run->questions.size()) {
            m_asking = false;
            std::exchange(run->done, {})(run->declined);
            return;
        }
        const qsizetype entry = run->next++;
        m_prompter.askYesNo(run->questions.at(entry), [this, run, entry, next = self.lock()](bool yes) {
            if (!yes) {
                run->declined[entry] = true;
                (*next)();
                return;
            }
            if (!run->offerAll) {
                (*next)();
                return;
            }
            m_prompter.askYesNo(overwriteAllQuestion, [run, next](bool all) {
                run->overwriteAll = all;
                (*next)();
            });
        });
    };
    (*step)();
}

// --- Download -------------------------------------------------------------------------

void Paste::download()
{
    m_download.localTargets.clear();
    m_download.localTargetSizes.clear();
    m_download.receivedCount = 0;
    const QStringList entries = splitLines(m_pending.phoneClipText);
    m_download.pasteEntries = entries;
    QList<qint64> sizes = m_pending.phoneClipSizes;
    if (sizes.size() != entries.size())
        sizes = QList<qint64>(entries.size(), -1);
    QStringList folders;
    QList<PhoneFolderWalk::Entry> files;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (m_pending.phoneClipFolders.contains(entries.at(i)))
            folders.append(entries.at(i));
        else
            files.append({ entries.at(i), msg::phoneName(entries.at(i)), sizes.at(i) });
    }
    if (folders.isEmpty()) {
        askDownloadOverwrites({ files, {}, {} }, false);
        return;
    }
    const QString clipText = m_pending.phoneClipText;
    m_folderDownload.walk(folders, [this, files, clipText](const PhoneFolderWalk::Tree &tree) {
        if (m_pending.phoneClipText != clipText)
            return;
        const DownloadPlan plan { tree.files + files, tree.folders, folderRoots(tree) };
        if (tree.leftOut.isEmpty()) {
            askDownloadOverwrites(plan, true);
            return;
        }
        m_prompter.inform(u"以下项目无法复制到电脑,将被跳过:\n"_s + tree.leftOut.join(u'\n'), [this, plan, clipText] {
            if (m_pending.phoneClipText == clipText)
                askDownloadOverwrites(plan, true);
        });
    });
}

QStringList Paste::folderRoots(const PhoneFolderWalk::Tree &tree)
{
    QStringList roots;
    for (const PhoneFolderWalk::Entry &folder : tree.folders) {
        if (!folder.relativePath.contains(u'/'))
            roots.append(folder.phonePath);
    }
    return roots;
}

void Paste::askDownloadOverwrites(const DownloadPlan &plan, bool offerAll)
{
    const QDir folder(m_pcPane.currentFolder());
    QStringList questions;
    for (const PhoneFolderWalk::Entry &file : plan.files) {
        const QString target = folder.filePath(file.relativePath);
        questions.append(QFileInfo::exists(target) ? QDir::toNativeSeparators(target) + overwriteQuestion : QString());
    }
    const QString clipText = m_pending.phoneClipText;
    askOverwrites(questions, offerAll, [this, clipText, plan](const QList<bool> &declined) {
        // The list changed while the questions were open: this paste no longer applies.
        if (m_pending.phoneClipText != clipText)
            return;
        startDownload(plan, declined);
    });
}

void Paste::startDownload(const DownloadPlan &plan, const QList<bool> &declined)
{
    const QString pcFolder = m_pcPane.currentFolder();
    const QDir folder(pcFolder);
    QList<PhoneFolderWalk::Entry> kept;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        // A declined file stays where it is; one pasted by itself leaves the list.
        if (declined.value(i))
            m_pending.dropPhoneEntry(plan.files.at(i).phonePath);
        else
            kept.append(plan.files.at(i));
    }
    m_download.pasteEntries = splitLines(m_pending.phoneClipText);
    if (kept.isEmpty() && plan.folders.isEmpty())
        return;
    const bool cut = m_pending.clipSourceTag == u"手机"_s;
    if (cut && m_pending.phoneCutList.isEmpty())
        return;

    // Nothing is asked for that cannot be stored.
    QList<qint64> sizes;
    for (const PhoneFolderWalk::Entry &file : std::as_const(kept))
        sizes.append(file.size);
    if (const qint64 available = m_spaceQuery(pcFolder); available >= 0) {
        if (const qint64 missing = missingSpace(sizes, available); missing > 0) {
            m_prompter.inform(noSpaceText(pcFolder, missing));
            return;
        }
    }

    QStringList notCreated;
    m_download.madeFolders.clear();
    for (const PhoneFolderWalk::Entry &phoneFolder : plan.folders) {
        const QString path = folder.filePath(phoneFolder.relativePath);
        const bool existed = QFileInfo::exists(path);
        if (!folder.mkpath(phoneFolder.relativePath))
            notCreated.append(QDir::toNativeSeparators(path));
        else if (!existed)
            m_download.madeFolders.append(path);
    }
    if (!notCreated.isEmpty()) {
        // No run starts, so the folders made before the failure go again.
        pcfolders::removeEmptyFolders(std::exchange(m_download.madeFolders, {}));
        m_prompter.inform(u"无法在电脑上创建以下文件夹,没有复制任何文件:\n"_s + notCreated.join(u'\n'));
        return;
    }

    qint64 total = 0;
    m_download.phoneSources.clear();
    for (const PhoneFolderWalk::Entry &file : std::as_const(kept)) {
        m_download.localTargets.append(folder.filePath(file.relativePath));
        m_download.localTargetSizes.append(file.size);
        m_download.phoneSources.append(file.phonePath);
        total = (total < 0 || file.size < 0) ? -1 : total + file.size;
    }
    m_download.receivedCount = 0;
    m_download.cut = cut;
    m_download.cutStopping = false;
    m_folderDownload.cutStarting(cut ? plan.cutFolders : QStringList());

    if (kept.isEmpty()) {
        // Only empty folders: they are made, and after a cut leave the phone.
        if (cut) {
            m_pending.phoneCutList.clear();
            m_pending.clipSourceTag.clear();
            m_pending.phoneClipText.clear();
            m_pending.phoneClipSizes.clear();
            setPasteEnabled(false);
            m_folderDownload.cutEnded(true);
        }
        m_pcPane.listCurrentFolder();
        return;
    }
    if (cut) {
        m_link.sendCommand(msg::cutToPcRequest(kept.first().phonePath));
        setPasteEnabled(false);
    } else {
        m_link.sendCommand(msg::copyToPcRequest(m_download.phoneSources));
    }

    if (m_progress.isVisible())
        m_progress.hide();
    m_progress.setWindowModality(Qt::WindowModal);
    m_progress.startBytes(total);
    // Whoever closes it, the PC list shows what arrived.
    connect(
        &m_progress, &QDialog::finished, &m_pcPane, [this] { m_pcPane.listCurrentFolder(); }, Qt::SingleShotConnection);
    m_progress.open();
}

// --- Upload ---------------------------------------------------------------------------

void Paste::upload()
{
    if (m_uploadRun.treeRunning()) {
        m_prompter.inform(UploadRun::busyText());
        return;
    }
    const QString phoneFolder = m_phonePane.folder();
    const QStringList lines = splitLines(m_pending.pcHeaderList);
    QStringList reformed;
    QStringList questions;
    QSet<QString> existing;
    for (int row = 0; row < m_phoneFolder.rowCount(); ++row)
        existing.insert(m_phoneFolder.row(row).name);
    QList<bool> refused;
    for (qsizetype i = 0; i < m_pending.pcNames.size(); ++i) {
        const QString &name = m_pending.pcNames.at(i);
        bool recorded = false;
        QString length = lengthPart(lines.value(i));
        (void)length.toLongLong(&recorded);
        if (!recorded) {
            // No line was recorded for the entry: its length is measured now.
            length = QString::number(QFileInfo(m_pending.pcSourcePaths.value(i)).size() + 12);
        }
        reformed.append(length + msg::pairSeparator + phoneFolder + name);
        refused.append(length.toLongLong() > maxAnnouncedLength);
        questions.append(!refused.last() && existing.contains(name) ? name + overwriteQuestion : QString());
    }
    m_pending.pcHeaderList = reformed.join(msg::lineSeparator);

    const QStringList names = m_pending.pcNames;
    askOverwrites(questions, true, [this, names, refused](QList<bool> declined) {
        if (m_pending.pcNames != names)
            return;
        QStringList tooLarge;
        for (qsizetype i = 0; i < refused.size(); ++i) {
            if (refused.at(i)) {
                declined[i] = true;
                tooLarge.append(QDir::toNativeSeparators(m_pending.pcSourcePaths.value(i)));
            }
        }
        if (!tooLarge.isEmpty())
            m_prompter.inform(phoneNames::tooLargeText(tooLarge));
        startUpload(declined);
    });
}

void Paste::startUpload(const QList<bool> &declined)
{
    QStringList lines = splitLines(m_pending.pcHeaderList);
    removeFlagged(m_pending.pcSourcePaths, declined);
    removeFlagged(m_pending.pcNames, declined);
    removeFlagged(lines, declined);
    m_pending.pcHeaderList = lines.join(msg::lineSeparator);
    const qsizetype count = m_pending.pcNames.size();
    if (count == 0) {
        setPasteEnabled(false);
        return;
    }
    if (pcTree::holdsFolder(m_pending.pcSourcePaths)) {
        m_uploadRun.uploadTree(m_pending.pcSourcePaths, m_pending.pcNames, m_phonePane.folder(), m_phoneFolder);
        finalStep();
        return;
    }
    const QString announcement = msg::copyToPhoneRequest(m_pending.pcHeaderList);
    if (m_run.uploadIndex >= 1 && m_run.uploadIndex < count) {
        // An upload with files still to send is running: the phone hears of the list
        // again and nothing else starts.
        m_link.sendCommand(announcement);
        finalStep();
        return;
    }
    qint64 total = 0;
    for (const QString &line : std::as_const(lines))
        total += std::max<qint64>(0, lengthPart(line).toLongLong() - 12);
    // A failed announcement leaves nothing running: the next paste starts afresh.
    m_uploadRun.start(m_phonePane.folder(), total);
    finalStep();
}

// --- Move -----------------------------------------------------------------------------

void Paste::move()
{
    m_run.uploadIndex = 1;
    m_link.sendCommand(msg::localMoveRequest(m_pending.phoneCutList.first(), m_phonePane.folder()));
    setPasteEnabled(false);
}
