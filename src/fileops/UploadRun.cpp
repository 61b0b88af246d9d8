#include "UploadRun.h"

#include "PhoneNames.h"
#include "browse/PhoneFolderModel.h"
#include "link/DataFrameSender.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "state/PendingLists.h"
#include "state/TransferRunState.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

using namespace Qt::StringLiterals;

UploadRun::UploadRun(TransferRunState &run, PendingLists &pending, PhoneLink &link, ProgressWindow &progress,
    Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_pending(pending)
    , m_link(link)
    , m_progress(progress)
    , m_prompter(prompter)
    , m_sender(new DataFrameSender([&link] { return link.dataClient(); }, this))
{
    connect(m_sender, &DataFrameSender::problem, this, [](const QString &reason) { qCDebug(lcLink) << reason; });
    connect(m_sender, &DataFrameSender::contentWritten, this, &UploadRun::contentSent);
    connect(m_sender, &DataFrameSender::fileSent, this, [this](const QString &path, bool complete) {
        if (!complete)
            m_failedFiles.append(path);
    });
    connect(&m_progress, &QDialog::finished, this, &UploadRun::progressClosed);
}

bool UploadRun::start(const QString &phoneFolder, qint64 totalBytes)
{
    // The run keeps its own lists: a copy made while it runs must not change what the
    // phone, which was announced these names, receives as their content.
    m_sources = m_pending.pcSourcePaths;
    m_names = m_pending.pcNames;
    m_phoneFolder = phoneFolder;
    m_run.uploadIndex = 1;
    if (!m_link.sendCommand(msg::copyToPhoneRequest(m_pending.pcHeaderList))) {
        // Nothing was announced: no reply of the phone may send these files.
        m_run.uploadIndex = 0;
        return false;
    }
    if (m_progress.isVisible())
        m_progress.hide();
    m_progress.setWindowModality(Qt::NonModal);
    m_progress.startBytes(totalBytes);
    m_progress.setProgressText(u"从"_s + m_sources.first() + u"\r\n到:\r\n"_s + phoneFolder + m_names.first());
    m_progress.show();
    sendUploadFile(1);
    return true;
}

void UploadRun::sendUploadFile(int number)
{
    if (number == 1)
        m_failedFiles.clear();
    m_sender->sendFile(m_sources.at(oneBased(number)));
}

void UploadRun::continueUpload()
{
    // With no upload running the files in pcSourcePaths are only copied, not announced:
    // sending one would hand the phone a frame it does not expect and leave uploadIndex
    // where the next paste takes it for an upload under way. A tree announces one file
    // at a time, so nothing is asked for beyond it.
    if (m_run.uploadIndex == 0 || m_tree)
        return;
    const int next = ++m_run.uploadIndex;
    if (next > m_sources.size())
        return;
    if (m_progress.isVisible())
        m_progress.setProgressText(
            u"从:"_s + m_sources.at(oneBased(next)) + u"\r\n到:\r\n"_s + m_phoneFolder + m_names.value(oneBased(next)));
    sendUploadFile(next);
}

void UploadRun::finishUpload()
{
    if (m_tree) {
        if (!m_tree->sendingFiles)
            return;
        if (m_tree->cancelled)
            endTree();
        else
            sendNextTreeFile();
        return;
    }
    Q_EMIT phoneFolderChanged();
    forget();
    if (m_progress.isVisible())
        m_progress.close();
    if (const QString notice = notSentText({}); !notice.isEmpty())
        m_prompter.inform(notice);
}

QString UploadRun::notSentText(const QList<pcTree::LeftOut> &leftOut)
{
    QStringList parts;
    if (!m_failedFiles.isEmpty()) {
        QStringList shown;
        for (const QString &path : std::as_const(m_failedFiles))
            shown.append(QDir::toNativeSeparators(path));
        parts.append(u"以下文件未能完整发送到手机:\n"_s + shown.join(u'\n'));
    }
    m_failedFiles.clear();
    if (!leftOut.isEmpty()) {
        QStringList shown;
        for (const pcTree::LeftOut &entry : leftOut)
            shown.append(entry.path + u" ("_s + entry.reason + u')');
        parts.append(u"以下项目没有上传:\n"_s + shown.join(u'\n'));
    }
    return parts.join(u"\n\n"_s);
}

QString UploadRun::busyText()
{
    return u"上一次上传还没有结束,请等它结束后再上传。"_s;
}

void UploadRun::uploadTree(
    const QStringList &paths, const QStringList &names, const QString &phoneFolder, const PhoneFolderModel &shown)
{
    // The phone takes one upload at a time: a second announcement would be read as the rest of the first.
    if (m_tree || m_run.uploadIndex != 0) {
        m_prompter.inform(busyText());
        return;
    }
    // The phone cannot make a folder where it has a file of that name, and would take
    // the folder's files into nowhere while answering as if all went well.
    QSet<QString> phoneFiles;
    for (int row = shown.folderCount(); row < shown.rowCount(); ++row)
        phoneFiles.insert(shown.row(row).name);
    QList<std::pair<QString, QString>> selected;
    QList<pcTree::LeftOut> clashes;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (phoneFiles.contains(names.value(i)) && QFileInfo(paths.at(i)).isDir())
            clashes.append({ QDir::toNativeSeparators(paths.at(i)), u"手机上已有同名文件"_s });
        else
            selected.append({ paths.at(i), names.value(i) });
    }
    // The walk reads the disk in one go: at its 100,000-entry bound about 0.7 s with
    // the tree in the disk cache, longer from a cold disk.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    pcTree::Tree walked = pcTree::walk(selected);
    QGuiApplication::restoreOverrideCursor();
    walked.leftOut = clashes + walked.leftOut;
    if (!walked.stopped.isEmpty()) {
        m_prompter.inform(walked.stopped);
        return;
    }
    if (!walked.tooLarge.isEmpty())
        m_prompter.inform(phoneNames::tooLargeText(walked.tooLarge));
    qint64 total = 0;
    for (const pcTree::File &file : std::as_const(walked.files))
        total += file.size;
    m_tree = TreeRun { phoneFolder, walked.folders, 0, false, false, walked.files, walked.leftOut, false };
    m_failedFiles.clear();
    if (m_progress.isVisible())
        m_progress.hide();
    m_progress.setWindowModality(Qt::NonModal);
    m_progress.startBytes(total);
    m_progress.show();
    askNextFolder();
}

void UploadRun::askNextFolder()
{
    TreeRun &tree = *m_tree;
    if (tree.foldersAsked == tree.folders.size()) {
        tree.sendingFiles = true;
        sendNextTreeFile();
        return;
    }
    const QString &folder = tree.folders.at(tree.foldersAsked++);
    m_progress.setProgressText(u"正在手机上新建文件夹 (%1/%2):\r\n"_s.arg(tree.foldersAsked).arg(tree.folders.size())
        + tree.phoneFolder + folder);
    tree.awaitingFolder = true;
    if (!m_link.sendCommand(msg::newFolderRequest(tree.phoneFolder, folder)))
        stopTree(u"无法请手机新建文件夹 %1,上传已停止。"_s.arg(tree.phoneFolder + folder));
}

bool UploadRun::folderCreated()
{
    if (!m_tree || !m_tree->awaitingFolder)
        return false;
    m_tree->awaitingFolder = false;
    if (m_tree->cancelled)
        endTree();
    else
        askNextFolder();
    return true;
}

void UploadRun::sendNextTreeFile()
{
    TreeRun &tree = *m_tree;
    while (m_run.uploadIndex < tree.files.size()) {
        const pcTree::File &file = tree.files.at(m_run.uploadIndex++);
        // Announced only once it opens, with the size it has now: a frame that cannot
        // be sent whole would leave the phone a short file under the target name.
        QFile source(file.sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            tree.leftOut.append({ QDir::toNativeSeparators(file.sourcePath), u"无法读取"_s });
            continue;
        }
        if (!m_link.sendCommand(
                msg::copyToPhoneRequest(msg::copyToPhoneLine(source.size(), tree.phoneFolder, file.relativePath)))) {
            stopTree(u"无法向手机发送 %1,上传已停止。"_s.arg(QDir::toNativeSeparators(file.sourcePath)));
            return;
        }
        m_progress.setProgressText((m_run.uploadIndex == 1 ? u"从"_s : u"从:"_s) + file.sourcePath + u"\r\n到:\r\n"_s
            + tree.phoneFolder + file.relativePath);
        m_sender->sendFile(file.sourcePath);
        return;
    }
    endTree();
}

void UploadRun::progressClosed()
{
    // The request or file in transit is let finish: its answer ends the tree.
    if (m_tree)
        m_tree->cancelled = true;
}

void UploadRun::endTree()
{
    const TreeRun tree = *std::exchange(m_tree, std::nullopt);
    Q_EMIT phoneFolderChanged();
    // The pending list is left as it is: it may have been copied anew meanwhile, a drop
    // never took it, and a pasted folder may be pasted again elsewhere.
    m_run.uploadIndex = 0;
    if (m_progress.isVisible())
        m_progress.close();
    if (tree.cancelled) {
        m_failedFiles.clear();
        return;
    }
    if (const QString notice = notSentText(tree.leftOut); !notice.isEmpty())
        m_prompter.inform(notice);
}

void UploadRun::stopTree(const QString &reason)
{
    m_tree->cancelled = true;
    endTree();
    m_prompter.inform(reason);
}

void UploadRun::forget()
{
    m_tree.reset();
    m_sources.clear();
    m_names.clear();
    m_pending.pcSourcePaths.clear();
    m_pending.pcNames.clear();
    m_pending.pcHeaderList.clear();
    m_run.uploadIndex = 0;
}
