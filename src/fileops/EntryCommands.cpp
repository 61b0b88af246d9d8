#include "EntryCommands.h"

#include "PhoneNames.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "state/PhoneFolderState.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/Prompter.h"

#include <QAbstractItemDelegate>
#include <QDir>
#include <QFileInfo>
#include <QListView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QModelIndexList selectedRowsInOrder(const QListView &list)
{
    QModelIndexList rows = list.selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return rows;
}

QString foldersKeptText(const QStringList &names)
{
    return u"以下文件夹没有删除,这里只删除文件:\n"_s + names.join(u'\n');
}

bool showsName(const PhoneFolderModel &folder, const QString &name)
{
    for (int row = 0; row < folder.rowCount(); ++row) {
        if (folder.row(row).name == name)
            return true;
    }
    return false;
}

} // namespace

EntryCommands::EntryCommands(MainWindow &window, PcPane &pcPane, PhonePane &phonePane, PhoneFolderModel &phoneFolder,
    PhoneFolderState &state, PhoneLink &link, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pcPane(pcPane)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_state(state)
    , m_link(link)
    , m_prompter(prompter)
{
    connect(&m_phoneFolder, &PhoneFolderModel::captionEdited, this, &EntryCommands::finishRename);
    // Enter and a lost focus commit before the editor closes, Escape only closes it:
    // either way the row is not editable any more.
    connect(m_window.phone().list()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this] { m_phoneFolder.setEditableRow(-1); });
    // Every listing replaces the rows in one reset. Once the user has moved on, the
    // listings are of other folders and say nothing about a rename.
    connect(&m_phoneFolder, &PhoneFolderModel::modelReset, this, &EntryCommands::checkRename);
    connect(&m_phonePane, &PhonePane::folderLeft, this, [this] { m_renameChecks.clear(); });
}

void EntryCommands::deleteSelected()
{
    const QString question = u"删除后不可恢复,确定要删除此文件吗?"_s;
    // What was selected when the question was asked is deleted: a listing arriving
    // while it is open cannot change that.
    if (m_window.currentPage() == MainWindow::phonePage) {
        m_prompter.askYesNo(question, [this, selection = selectedOnPhone()](bool yes) {
            if (yes)
                deleteOnPhone(selection);
        });
        return;
    }
    PcSelection selection = selectedOnPc();
    // The question is about files: folders alone are not deleted here, so nothing is asked.
    if (selection.files.isEmpty() && !selection.folders.isEmpty()) {
        m_prompter.inform(foldersKeptText(selection.folders));
        return;
    }
    m_prompter.askYesNo(question, [this, selection = std::move(selection)](bool yes) {
        if (yes)
            deleteOnPc(selection);
    });
}

EntryCommands::PhoneSelection EntryCommands::selectedOnPhone() const
{
    PhoneSelection selection;
    const QString folder = m_phonePane.folder();
    for (const QModelIndex &index : selectedRowsInOrder(*m_window.phone().list())) {
        const QString path = folder + index.data().toString();
        if (!phoneNames::requestCanCarry(path))
            selection.notSent.append(path);
        else if (m_phoneFolder.isFolderRow(index.row()))
            selection.folders.append(path + u'/');
        else
            selection.files.append(path);
    }
    return selection;
}

EntryCommands::PcSelection EntryCommands::selectedOnPc() const
{
    PcSelection selection;
    const QDir folder(m_pcPane.currentFolder());
    for (const QModelIndex &index : selectedRowsInOrder(*m_window.pc().list())) {
        const QString name = index.data().toString();
        const QFileInfo entry(folder.filePath(name));
        if (entry.isDir() && !entry.isSymLink())
            selection.folders.append(name);
        else
            selection.files.append(entry.filePath());
    }
    return selection;
}

void EntryCommands::deleteOnPhone(const PhoneSelection &selection)
{
    // Files first, then folders; each answer of the phone lists the folder again.
    if (!selection.files.isEmpty())
        m_link.sendCommand(msg::deletePhoneFilesRequest(selection.files));
    if (!selection.folders.isEmpty())
        m_link.sendCommand(msg::deletePhoneDirsRequest(selection.folders));
    if (!selection.notSent.isEmpty())
        m_prompter.inform(phoneNames::notSentText(selection.notSent));
}

void EntryCommands::deleteOnPc(const PcSelection &selection)
{
    QStringList failed;
    // A link goes itself, never what it points to; a file that became a folder since the
    // question is refused by the system, not emptied.
    for (const QString &path : selection.files) {
        if (!QFile::remove(path))
            failed.append(QDir::toNativeSeparators(path));
    }
    m_pcPane.listCurrentFolder();
    QStringList notices;
    if (!failed.isEmpty())
        notices.append(u"以下文件未能删除:\n"_s + failed.join(u'\n'));
    if (!selection.folders.isEmpty())
        notices.append(foldersKeptText(selection.folders));
    if (!notices.isEmpty())
        m_prompter.inform(notices.join(u"\n\n"_s));
}

void EntryCommands::newFolder()
{
    if (m_window.currentPage() != MainWindow::phonePage)
        return;
    m_prompter.askText(u"文件夹名"_s, u"请输入文件夹名"_s, QString(),
        [this, folder = m_phonePane.folder()](std::optional<QString> name) {
            // The phone's answer lists the folder again.
            if (name && !name->isEmpty())
                sendCarried(msg::newFolderRequest(folder, *name), { folder + *name });
        });
}

void EntryCommands::startRename()
{
    if (m_window.currentPage() != MainWindow::phonePage)
        return;
    QListView *list = m_window.phone().list();
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    list->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    m_state.renameOldPath = m_phonePane.folder() + current.data().toString();
    m_phoneFolder.setEditableRow(current.row());
    list->edit(current);
}

void EntryCommands::finishRename(const QString &caption)
{
    const QString newPath = m_phonePane.folder() + caption;
    if (caption.isEmpty() || newPath == m_state.renameOldPath)
        return;
    // The phone does not answer a rename: the folder is asked for at once, and its
    // listing shows whether the phone did it.
    if (sendCarried(msg::renameRequest(m_state.renameOldPath, newPath), { m_state.renameOldPath, newPath })) {
        m_renameChecks.append({ m_state.renameOldPath, newPath });
        m_phonePane.refresh();
    }
}

void EntryCommands::checkRename()
{
    if (m_renameChecks.isEmpty())
        return;
    const RenameCheck check = m_renameChecks.takeFirst();
    if (showsName(m_phoneFolder, msg::phoneName(check.oldPath))
        && !showsName(m_phoneFolder, msg::phoneName(check.newPath)))
        m_prompter.inform(u"手机没有把 %1 更名为 %2。"_s.arg(check.oldPath, check.newPath));
}

bool EntryCommands::sendCarried(const QString &message, const QStringList &phonePaths)
{
    for (const QString &path : phonePaths) {
        if (!phoneNames::requestCanCarry(path)) {
            m_prompter.inform(phoneNames::notSentText({ path }));
            return false;
        }
    }
    return m_link.sendCommand(message);
}
