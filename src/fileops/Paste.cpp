/*
 * Turns the clipboard's recorded copy or cut into a transfer: phone entries are downloaded into
 * the PC folder shown, PC entries are uploaded into the phone folder listed, or cut phone files
 * are moved within the phone. Each route first finds the targets that already exist and asks about
 * them through askAboutExisting and askOverwrites, which report one declined flag per entry, in
 * entry order. Only then is a plan built and run as a job in the transfer session, and the job's
 * end handler trims the clipboard and relists the panes. m_asking blocks another paste while
 * questions are open. A transfer cut short by the phone leaving is kept in m_resumable until
 * phoneKeyShown names that phone again.
 */
#include "Paste.h"

#include "DownloadJob.h"
#include "FolderDownload.h"
#include "MoveJob.h"
#include "protocol/PhoneNames.h"
#include "TransferPlans.h"
#include "TransferSession.h"
#include "UploadJob.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "session/ConnectionManager.h"
#include "settings/Settings.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// These texts are only marked for translation here; tr() translates them where they are used.
constexpr const char *notConnectedText = QT_TRANSLATE_NOOP("Paste", "您未连接手机,请点击下面的连接按钮进行连接!");
constexpr const char *overwriteQuestion = QT_TRANSLATE_NOOP("Paste", "%1已存在,是否覆盖?");
constexpr const char *overwriteAllQuestion = QT_TRANSLATE_NOOP("Paste", "后面若出现已存在的文件全部覆盖吗?");

// Paths in entry order: two clip lists compare equal here only when they hold the same paths in
// the same order.
QStringList pcPaths(const QList<PcClipEntry> &entries)
{
    QStringList paths;
    for (const PcClipEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

// Keeps the entries whose flag is false; if the flag list is shorter than entries, QList::value
// returns false past its end, so those entries are kept.
QList<PcClipEntry> undeclined(const QList<PcClipEntry> &entries, const QList<bool> &declined)
{
    QList<PcClipEntry> kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!declined.value(i))
            kept.append(entries.at(i));
    }
    return kept;
}

// The folder part of a "/"-separated relative path; empty for a plain name.
QString parentPart(const QString &relativePath)
{
    // Example: "DCIM/Camera/a.jpg" gives "DCIM/Camera", and "a.jpg" gives an empty string.
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : relativePath.first(slash);
}
} // namespace

// Every collaborator is held by reference and must outlive this object.
Paste::Paste(MainWindow &window, PcPane &pcPane, PhonePane &phonePane, const PhoneFolderModel &phoneFolder,
    Clipboard &clipboard, const ConnectionManager &connection, Prompter &prompter,
    TransferSession &session, FolderDownload &folderDownload, const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pcPane(pcPane)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_clipboard(clipboard)
    , m_connection(connection)
    , m_prompter(prompter)
    , m_session(session)
    , m_folderDownload(folderDownload)
    , m_settings(settings)
    , m_spaceQuery([](const QString &folder) {
        // An invalid storage answer gives -1, which startDownload treats as unknown, so it skips
        // the space check.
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
    // The PC tab with phone entries on the clipboard leads to a download; any other tab except the
    // phone tab only re-enables copy.
    const int page = m_window.currentPage();
    if (page == MainWindow::pcPage && !m_clipboard.phoneEntries().isEmpty()) {
        if (!m_connection.connected())
            m_prompter.inform(tr(notConnectedText));
        else
            download();
        return;
    }
    if (page != MainWindow::phonePage) {
        enableCopy();
        return;
    }
    if (!m_connection.connected()) {
        m_prompter.inform(tr(notConnectedText));
        return;
    }
    // PC entries take priority over a phone cut: with both on the clipboard the upload runs, and
    // the move waits for a later paste.
    if (!m_clipboard.pcEntries().isEmpty()) {
        upload();
        return;
    }
    // A phone copy pasted on the phone tab does nothing beyond re-enabling copy.
    if (m_clipboard.phoneCut())
        move();
    enableCopy();
}

void Paste::enableCopy()
{
    // The paste button is bound to its action and follows it by itself.
    m_window.actions().copy()->setEnabled(true);
}

void Paste::setPasteEnabled(bool enabled)
{
    m_window.actions().setPasteEnabled(enabled);
}

qint64 Paste::missingSpace(const QList<qint64> &sizes, qint64 available)
{
    // Negative sizes mark unknown ones and add nothing. Example: sizes 100, -1 and 50 need 150, so
    // with 120 available 30 are missing; with 200 available the result is 0.
    qint64 needed = 0;
    for (const qint64 size : sizes)
        needed += std::max<qint64>(0, size);
    return needed > available ? needed - available : 0;
}

QString Paste::noSpaceText(const QString &folder, qint64 missing)
{
    return tr("%1 所在磁盘空间不足,还差 %2。没有复制任何文件。")
        .arg(QDir::toNativeSeparators(folder), ProgressWindow::sizeText(missing));
}

// The run state is shared by every pending callback, so it lives while a question is open and is
// released after done has been called.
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
    // One flag per question, including the empty ones, so done can index its flags by entry.
    run->declined = QList<bool>(questions.size(), false);
    run->offerAll = offerAll;
    run->done = std::move(done);
    // Set before the first question and cleared by questionsEnded after the last one; paste()
    // returns early while it is set.
    m_asking = true;

    // Each answer asks the next question; the step keeps itself alive through the
    // prompter's callbacks only.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, run, self = std::weak_ptr<std::function<void()>>(step)] {
        // Skips entries with no clash, and every remaining one once overwrite-all was answered
        // Yes. Example: for questions "", q1, q2, a Yes to q1 and a Yes to overwrite-all leave
        // next at 2; q2 is then skipped, and no flag is set.
        while (run->next < run->questions.size() && (run->questions.at(run->next).isEmpty() || run->overwriteAll))
            ++run->next;
        if (run->next >= run->questions.size()) {
            questionsEnded();
            // done is moved out before the call, so it runs only once and the shared run no longer
            // holds its captures.
            std::exchange(run->done, {})(run->declined);
            return;
        }
        // next advances before the question is asked, so the callback continues from the following
        // entry.
        const qsizetype entry = run->next++;
        // From here the locked pointer keeps the step alive; the local shared pointer is released
        // when askOverwrites returns.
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
            // Asked only after a Yes and only when offerAll is set; a Yes here makes the skip loop
            // above pass over every later clash.
            m_prompter.askYesNo(tr(overwriteAllQuestion), [run, next](bool all) {
                run->overwriteAll = all;
                (*next)();
            });
        });
    };
    (*step)();
}

void Paste::askAboutExisting(const QStringList &questions, const QList<bool> &same, bool withTimes, bool overwriteAll,
    std::function<void(QList<bool>)> done)
{
    // Counts the clashes, since empty questions mark targets that are free.
    const qsizetype existing = questions.size() - questions.count(QString());
    // With no clash or one clash the one-by-one questions are used; with no clash they end at once
    // and set no flag.
    if (existing < 2) {
        askOverwrites(questions, overwriteAll, std::move(done));
        return;
    }
    const qsizetype alike = same.count(true);
    const QString text = tr("目标位置已有 %1 个同名文件,其中 %2 个看来相同(%3)。").arg(existing).arg(alike).arg(
        withTimes ? tr("大小与修改时间一样") : tr("大小一样"));
    m_asking = true;
    // The four choices map to the cases below in this order: overwrite all, skip files that look
    // the same, ask one by one, cancel.
    m_prompter.askChoice(text, { tr("全部覆盖"), tr("跳过相同的文件"), tr("逐个询问"), tr("取消") },
        [this, questions, same, overwriteAll, done = std::move(done)](int choice) {
            // Questions end before the choice is acted on. If one-by-one then sets m_asking again,
            // the sent entries posted meanwhile are queued once more.
            questionsEnded();
            switch (choice) {
            case 0:
                // No flag is set, so every clashing target is overwritten.
                done(QList<bool>(questions.size(), false));
                return;
            case 1:
                // The same flags serve directly as declined flags. When every entry looks the
                // same, nothing will be sent, and the user is told so.
                if (same.count(true) == questions.size())
                    m_prompter.inform(tr("%1 个文件与目标相同,已跳过,没有复制任何文件。").arg(questions.size()));
                done(same);
                return;
            case 2:
                askOverwrites(questions, overwriteAll, done);
                return;
            // Cancel, or any other answer, never calls done, so nothing is transferred.
            default:
                return;
            }
        });
}

void Paste::questionsEnded()
{
    m_asking = false;
    if (m_sentWaiting.isEmpty())
        return;
    // After the answered paste has handed its job on, so the sent files queue behind it.
    QMetaObject::invokeMethod(
        this, [this] { uploadSent(std::exchange(m_sentWaiting, {})); }, Qt::QueuedConnection);
}

// --- Download -------------------------------------------------------------------------

void Paste::download()
{
    QStringList folders;
    QList<PhoneFolderWalk::Entry> files;
    // Loose files get their bare phone name as their relative path, so they land directly in the
    // PC folder; folders are first expanded by a walk.
    for (const PhoneClipEntry &entry : m_clipboard.phoneEntries()) {
        if (entry.isFolder)
            folders.append(entry.phonePath);
        else
            files.append({ entry.phonePath, msg::phoneName(entry.phonePath), entry.size, entry.time });
    }
    if (folders.isEmpty()) {
        // Only loose files: no walk is run, and the one-by-one questions offer no overwrite-all.
        askDownloadOverwrites({ files, {}, {} }, false);
        return;
    }
    auto walk = std::make_unique<FolderWalkJob>(m_connection.phone(), folders);
    // The clip paths taken now let downloadWalked tell whether the clipboard changed while the
    // walk ran.
    m_session.run(std::move(walk), [this, files, clipPaths = m_clipboard.phonePaths()](const TransferJob &job) {
        downloadWalked(job, files, clipPaths);
    });
}

void Paste::downloadWalked(
    const TransferJob &job, const QList<PhoneFolderWalk::Entry> &files, const QStringList &clipPaths)
{
    // The list changed while the folders were read: this paste no longer applies.
    if (!job.result().ranToEnd() || m_clipboard.phonePaths() != clipPaths)
        return;
    // The job is the FolderWalkJob started in download().
    const PhoneFolderWalk::Tree &tree = static_cast<const FolderWalkJob &>(job).tree();
    QStringList roots;
    // Folders whose relative path holds no slash are the top-level ones that were picked; they are
    // later passed on as the cut folders.
    for (const PhoneFolderWalk::Entry &folder : tree.folders) {
        if (!folder.relativePath.contains(u'/'))
            roots.append(folder.phonePath);
    }
    // Walked files come first, then loose files; the declined flags and the same flags follow this
    // order.
    const DownloadSelection selection { tree.files + files, tree.folders, roots };
    if (tree.leftOut.isEmpty()) {
        askDownloadOverwrites(selection, true);
        return;
    }
    // Entries the walk left out are shown first. The questions follow only after the message is
    // closed, and only if the clipboard is unchanged.
    m_prompter.inform(tr("以下项目无法复制到电脑,将被跳过:\n") + tree.leftOut.join(u'\n'), [this, selection, clipPaths] {
        if (m_clipboard.phonePaths() == clipPaths)
            askDownloadOverwrites(selection, true);
    });
}

void Paste::askDownloadOverwrites(const DownloadSelection &selection, bool offerAll)
{
    const QString pcFolder = m_pcPane.currentFolder();
    const QDir folder(pcFolder);
    // Nothing is written through a folder link: one in the way stops the paste.
    QStringList wayPaths;
    // Each folder to make and each file's parent folder is checked. Any path that
    // plans::folderLinksInTheWay returns stops the whole paste before anything is copied.
    for (const PhoneFolderWalk::Entry &phoneFolder : selection.folders)
        wayPaths.append(phoneFolder.relativePath);
    for (const PhoneFolderWalk::Entry &file : selection.files) {
        if (const QString parent = parentPart(file.relativePath); !parent.isEmpty())
            wayPaths.append(parent);
    }
    if (const QStringList links = plans::folderLinksInTheWay(pcFolder, wayPaths); !links.isEmpty()) {
        m_prompter.inform(tr("以下文件夹是链接,不会写入其中,没有复制任何文件:\n") + links.join(u'\n'));
        return;
    }
    QStringList questions;
    QList<bool> same;
    for (const PhoneFolderWalk::Entry &file : selection.files) {
        const QString target = folder.filePath(file.relativePath);
        // An empty question marks a free target, which keeps questions aligned with
        // selection.files.
        questions.append(plans::targetTaken(target) ? tr(overwriteQuestion).arg(QDir::toNativeSeparators(target)) : QString());
        // The flag is computed for every file; askAboutExisting uses it as the declined list when
        // files that look the same are skipped.
        same.append(plans::looksTheSame(target, file.size, listedTime(file.time)));
    }
    askAboutExisting(questions, same, true, offerAll,
        [this, clipPaths = m_clipboard.phonePaths(), selection](const QList<bool> &declined) {
            // The list changed while the questions were open: this paste no longer applies.
            if (m_clipboard.phonePaths() != clipPaths)
                return;
            startDownload(selection, declined);
        });
}

void Paste::startDownload(const DownloadSelection &selection, const QList<bool> &declined)
{
    const QString pcFolder = m_pcPane.currentFolder();
    QList<PhoneFolderWalk::Entry> kept;
    QStringList declinedPaths;
    // The cut flag is read once here; that one value drives the clipboard update, the paste button
    // and the plan.
    const bool cut = m_clipboard.phoneCut();
    for (qsizetype i = 0; i < selection.files.size(); ++i) {
        // A declined file stays where it is; one pasted by itself leaves the list. A
        // copy keeps it for a paste elsewhere.
        if (declined.value(i))
            declinedPaths.append(selection.files.at(i).phonePath);
        else
            kept.append(selection.files.at(i));
    }
    if (cut)
        m_clipboard.removePhoneEntries(declinedPaths);
    // With nothing left to fetch and no folder to make, no job is started.
    if (kept.isEmpty() && selection.folders.isEmpty())
        return;

    // Nothing is asked for that cannot be stored.
    QList<qint64> sizes;
    for (const PhoneFolderWalk::Entry &file : std::as_const(kept))
        sizes.append(file.size);
    // Only the kept files count, and only when the disk gives an answer; -1 skips the check.
    if (const qint64 available = m_spaceQuery(pcFolder); available >= 0) {
        if (const qint64 missing = missingSpace(sizes, available); missing > 0) {
            m_prompter.inform(noSpaceText(pcFolder, missing));
            return;
        }
    }
    // A cut that is running cannot be pasted a second time; downloadEnded enables paste again if
    // entries remain.
    if (cut)
        setPasteEnabled(false);
    // Cut folders are passed only for a cut, so a copy never removes emptied folders.
    runDownload(plans::download(kept, selection.folders, pcFolder, cut), cut ? selection.cutFolders : QStringList());
}

void Paste::runDownload(DownloadPlan plan, const QStringList &cutFolders)
{
    // A new download replaces whatever was left to go on with.
    m_resumable.reset();
    // Any value other than exactly "1" leaves askedTogether false.
    plan.askedTogether = m_settings.readSetting(transferSection, askTogetherKey) == u"1"_s;
    m_session.run(std::make_unique<DownloadJob>(std::move(plan), m_connection.phone()),
        [this, cutFolders](const TransferJob &job) { downloadEnded(job, cutFolders); });
}

void Paste::phoneKeyShown(const QString &phoneKey)
{
    // The key is stored for every listing, so a transfer the phone later leaves is tied to the
    // phone last named.
    m_phoneKey = phoneKey;
    if (!m_resumable || m_resumable->phoneKey != phoneKey)
        return;
    // Taken out before asking, so a later listing of the same phone does not offer it again, and a
    // No discards it.
    Resumable resumable = *std::exchange(m_resumable, std::nullopt);
    // The file count of either plan kind, used in the question text.
    const qsizetype files = std::visit([](const auto &plan) { return plan.files.size(); }, resumable.plan);
    const QString question = tr("手机已重新连接。是否继续传输上次没有完成的 %1 个文件?").arg(files);
    m_prompter.askYesNo(question, [this, resumable = std::move(resumable)](bool yes) {
        if (yes)
            resume(resumable);
    });
}

void Paste::resume(const Resumable &resumable)
{
    // Resumable holds either plan kind; an upload is resumed through its own path.
    const auto *download = std::get_if<DownloadPlan>(&resumable.plan);
    if (!download) {
        resumeUpload(std::get<UploadPlan>(resumable.plan));
        return;
    }
    QStringList questions;
    QList<bool> same;
    for (const DownloadEntry &file : download->files) {
        // A file of the run itself that arrived whole is no stranger at its target.
        const bool taken = !file.arrivedBefore && plans::targetTaken(file.pcPath);
        questions.append(taken ? tr(overwriteQuestion).arg(QDir::toNativeSeparators(file.pcPath)) : QString());
        // A file counts as the same only when its target is taken; the time compared is the one
        // that was listed.
        same.append(taken && plans::looksTheSame(file.pcPath, file.size, listedTime(file.time)));
    }
    // Times are compared and overwrite-all is offered, as for a walked download.
    askAboutExisting(questions, same, true, true,
        [this, plan = *download, cutFolders = resumable.cutFolders](const QList<bool> &declined) {
            // Declined files are dropped from a copy of the plan; the rest of the plan stays as it
            // was.
            DownloadPlan kept = plan;
            kept.files.clear();
            for (qsizetype i = 0; i < plan.files.size(); ++i) {
                if (!declined.value(i))
                    kept.files.append(plan.files.at(i));
            }
            runDownload(kept, cutFolders);
        });
}

void Paste::resumeUpload(UploadPlan plan)
{
    // Only the folder listed shows what is on the phone now; names elsewhere are as they were.
    QSet<QString> listedNames;
    // When another folder is shown, no phone name is known, so no question is asked and every file
    // is sent.
    if (m_phonePane.folder() == plan.phoneFolder) {
        for (int row = 0; row < m_phoneFolder.rowCount(); ++row)
            listedNames.insert(m_phoneFolder.row(row).name);
    }
    QStringList questions;
    for (const pcTree::File &file : std::as_const(plan.files)) {
        const bool taken = listedNames.contains(file.relativePath);
        questions.append(taken ? tr(overwriteQuestion).arg(file.relativePath) : QString());
    }
    // Upload sameness is not judged here: the same flags are all false, so skipping the same files
    // skips nothing.
    askAboutExisting(questions, QList<bool>(questions.size(), false), false, true, [this, plan](const QList<bool> &declined) {
        UploadPlan kept = plan;
        kept.files.clear();
        for (qsizetype i = 0; i < plan.files.size(); ++i) {
            if (!declined.value(i))
                kept.files.append(plan.files.at(i));
        }
        // A resumed upload never clears the clipboard.
        runUpload(kept, false);
    });
}

void Paste::downloadEnded(const TransferJob &job, const QStringList &cutFolders)
{
    const TransferResult &result = job.result();
    // The job is the DownloadJob started in runDownload.
    const auto &download = static_cast<const DownloadJob &>(job);
    const bool cut = download.plan().cut;
    // Files that arrived whole are not asked for again when the phone comes back.
    if (result.phoneLeft && !download.remainingPlan().files.isEmpty())
        m_resumable = Resumable { m_phoneKey, download.remainingPlan(), cutFolders };
    // A copy is whole when it ran to its end; a cut also needs no failed and no differing file.
    // Example: a cut that ran to its end with one failed file is not whole, so only its arrived
    // entries leave the clipboard.
    const bool whole = result.ranToEnd() && (!cut || (result.failed.isEmpty() && result.differed.isEmpty()));
    // A download that did not bring everything keeps the rest pending: pasting again
    // goes on with it. A whole copy stays, to be pasted into another folder too, as the
    // desktop's file managers let a copy be pasted again.
    if (whole && cut)
        m_clipboard.clearPhone();
    else if (!whole)
        m_clipboard.removePhoneEntries(result.arrived);
    if (cut) {
        // Paste stays enabled for the rest of a partial cut.
        setPasteEnabled(!m_clipboard.phoneEntries().isEmpty());
        // Folders holding no file at all were made on the PC by a whole run: they go too.
        // A phone that left is tidied once the rest of the cut has come.
        if (!result.phoneLeft && (whole || !result.arrived.isEmpty()))
            m_folderDownload.removeEmptiedAfterCut(cutFolders);
        // A cut changes what the phone holds, so the phone pane is relisted; after a copy it is
        // left as it was.
        m_phonePane.refresh();
    }
    // The PC folder is relisted after every download, so it shows what arrived.
    m_pcPane.listCurrentFolder();
}

// --- Upload ---------------------------------------------------------------------------

void Paste::upload()
{
    const QList<PcClipEntry> entries = m_clipboard.pcEntries();
    askUploadOverwrites(entries, [this, paths = pcPaths(entries)](const QList<bool> &declined) {
        // The clipboard is read again: if it changed while the questions were open, this upload is
        // abandoned.
        const QList<PcClipEntry> current = m_clipboard.pcEntries();
        if (pcPaths(current) != paths)
            return;
        const QList<PcClipEntry> kept = undeclined(current, declined);
        // When every entry is declined, paste is disabled and the clipboard stays as it was.
        if (kept.isEmpty()) {
            setPasteEnabled(false);
            return;
        }
        startUpload(kept, true);
    });
}

void Paste::uploadSent(const QList<PcClipEntry> &entries)
{
    // Entries sent while questions are open are collected, then asked about together after
    // questionsEnded runs.
    if (m_asking) {
        m_sentWaiting.append(entries);
        return;
    }
    askUploadOverwrites(entries, [this, entries](const QList<bool> &declined) {
        // Sent entries never touch the clipboard; when every one is declined, nothing is sent.
        if (const QList<PcClipEntry> kept = undeclined(entries, declined); !kept.isEmpty())
            startUpload(kept, false);
    });
}

void Paste::askUploadOverwrites(const QList<PcClipEntry> &entries, std::function<void(QList<bool>)> done)
{
    // Maps each name in the folder listed to its row; for a duplicate name, the last row is kept.
    QHash<QString, int> existing;
    for (int row = 0; row < m_phoneFolder.rowCount(); ++row)
        existing.insert(m_phoneFolder.row(row).name, row);
    QStringList questions;
    QList<bool> same;
    for (const PcClipEntry &entry : entries) {
        const int row = existing.value(entry.name, -1);
        questions.append(row >= 0 ? tr(overwriteQuestion).arg(entry.name) : QString());
        const QFileInfo source(entry.path);
        // Counts as the same only when a regular PC file meets a phone file of equal size; a
        // folder on either side never does.
        same.append(row >= 0 && source.isFile() && !m_phoneFolder.row(row).isFolder
            && m_phoneFolder.row(row).size == source.size());
    }
    askAboutExisting(questions, same, false, true, std::move(done));
}

void Paste::uploadDropped(const QList<PcClipEntry> &entries)
{
    // No overwrite question is asked; startUpload still passes the listed names on to
    // plans::upload.
    startUpload(entries, false);
}

void Paste::startUpload(const QList<PcClipEntry> &entries, bool fromClipboard)
{
    QSet<QString> phoneFiles;
    QSet<QString> phoneFolders;
    // Rows before folderCount() are taken as folders and the rest as files, so the model lists its
    // folders first.
    for (int row = 0; row < m_phoneFolder.rowCount(); ++row)
        (row < m_phoneFolder.folderCount() ? phoneFolders : phoneFiles).insert(m_phoneFolder.row(row).name);
    // The walk reads the disk in one go: at its 100,000-entry bound about 0.7 s with
    // the tree in the disk cache, longer from a cold disk.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor covers only the walk; it is restored before any message is shown.
    const plans::Upload planned = plans::upload(entries, m_phonePane.folder(), phoneFiles, phoneFolders);
    QGuiApplication::restoreOverrideCursor();
    // When the plan reports a reason for stopping, nothing is sent.
    if (!planned.stopped.isEmpty()) {
        m_prompter.inform(planned.stopped);
        return;
    }
    // Entries that are too large are reported, and the rest of the plan still runs.
    if (!planned.tooLarge.isEmpty())
        m_prompter.inform(phoneNames::tooLargeText(planned.tooLarge));
    runUpload(planned.plan, fromClipboard);
}

void Paste::runUpload(UploadPlan plan, bool fromClipboard)
{
    m_resumable.reset();
    // A plan without a tree holds plain files only. The end handler needs this flag because the
    // plan itself has been moved into the job.
    const bool flat = !plan.tree;
    m_session.run(std::make_unique<UploadJob>(std::move(plan), m_connection.phone()), [this, flat, fromClipboard](const TransferJob &job) {
        const TransferResult &result = job.result();
        // Only the files not yet sent are kept for the phone's return, with no cut folders.
        if (result.phoneLeft) {
            UploadPlan rest = static_cast<const UploadJob &>(job).remainingPlan();
            if (!rest.files.isEmpty())
                m_resumable = Resumable { m_phoneKey, std::move(rest), {} };
        }
        // A flat paste that went whole is done; a pasted folder may be pasted again elsewhere.
        if (fromClipboard && flat && result.ranToEnd())
            m_clipboard.clearPc();
        m_phonePane.refresh();
    });
}

// --- Move -----------------------------------------------------------------------------

void Paste::move()
{
    QStringList files;
    QStringList folders;
    // Folders and files each keep their clipboard order within their own list.
    for (const PhoneClipEntry &entry : m_clipboard.phoneEntries())
        (entry.isFolder ? folders : files).append(entry.phonePath);
    // The phone promises to move files only: a folder would be a guess.
    if (!folders.isEmpty())
        m_prompter.inform(tr("手机内只能移动文件,以下文件夹没有移动:\n") + folders.join(u'\n'));
    if (files.isEmpty())
        return;
    // Paste stays disabled while the move runs; afterwards it follows whether a cut remains.
    setPasteEnabled(false);
    m_session.run(std::make_unique<MoveJob>(files, m_phonePane.folder(), m_connection.phone()), [this](const TransferJob &job) {
        // Only the moved files leave the clipboard; files that were not moved stay there to be
        // pasted again.
        m_clipboard.removePhoneEntries(job.result().arrived);
        setPasteEnabled(m_clipboard.phoneCut());
        m_phonePane.refresh();
    });
}
