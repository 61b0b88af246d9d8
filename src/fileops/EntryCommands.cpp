/*
 * Carries out delete, new folder and rename on whichever page is shown. On the phone page it
 * builds requests from the selected rows or the edited caption, sends them through the
 * connection's phone, and lets the next listing show the outcome. On the PC page it changes the
 * disk at once through QDir and relists the pane; deletes there go through the PcDelete member. A
 * rename takes two steps: startRename records the old phone path in the shared PhoneFolderState
 * and opens the editor, then a model's captionEdited signal calls finishRename or finishPcRename.
 * A phone path that a request cannot carry is reported to the user instead of being sent.
 */
#include "EntryCommands.h"

#include "DeleteQuestion.h"
#include "browse/PcListModel.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/RowOrder.h"
#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "protocol/PhoneNames.h"
#include "session/ConnectionManager.h"
#include "state/PhoneFolderState.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAbstractItemDelegate>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A name the PC's file system cannot take within a folder.
bool unfitPcName(const QString &name)
{
    // Rejects "." and "..", any "/", the platform separator (on Windows the backslash, so both
    // kinds of separator are caught there) and a NUL character; "a/b" is refused while "a.b"
    // passes.
    return name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QDir::separator())
        || name.contains(QChar(0));
}

// Only marks the text for translation; tr() at each use looks it up in the EntryCommands context,
// which is why the context given here must stay the class name.
constexpr const char *unfitPcNameText = QT_TRANSLATE_NOOP("EntryCommands", "名字不能是 . 或 ..,也不能含有 / 。");

// An exact, case-sensitive linear scan of the rows the model holds now; checkRename uses it on the
// listing that arrives after a rename.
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
    PhoneFolderState &state, ConnectionManager &connection, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pcPane(pcPane)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_state(state)
    , m_connection(connection)
    , m_prompter(prompter)
    , m_pcDelete(pcPane, window.pc(), prompter)
{
    // Each model reports a finished caption edit; these connections route it to the phone rename
    // or the PC rename.
    connect(&m_phoneFolder, &PhoneFolderModel::captionEdited, this, &EntryCommands::finishRename);
    connect(&m_pcPane.model(), &PcListModel::captionEdited, this, &EntryCommands::finishPcRename);
    // Enter and a lost focus commit before the editor closes, Escape only closes it:
    // either way the row is not editable any more.
    for (const QAbstractItemView *phoneView : { static_cast<QAbstractItemView *>(m_window.phone().list()),
             static_cast<QAbstractItemView *>(m_window.phone().grid()) })
        connect(phoneView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { m_phoneFolder.setEditableRow(-1); });
    connect(m_window.pc().list()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this] { m_pcPane.model().setEditableRow(-1); });
}

void EntryCommands::deleteSelected()
{
    const QString question = tr("删除后不可恢复,确定要删除此文件吗?");
    // What was selected when the question was asked is deleted: a listing arriving
    // while it is open cannot change that.
    if (m_window.currentPage() == MainWindow::phonePage) {
        // The selection is taken now and moved into the answer callback, so a later change of
        // selection or listing does not change what is deleted.
        PhoneSelection selection = selectedOnPhone();
        QStringList names;
        for (const QString &path : std::as_const(selection.files))
            names.append(msg::phoneName(path));
        // Folder paths end in "/", which is chopped before taking the name and put back, so
        // folders show with a trailing slash in the question.
        for (const QString &path : std::as_const(selection.folders))
            names.append(msg::phoneName(path.chopped(1)) + u'/');
        // Only a yes answer sends anything.
        m_prompter.askYesNo(
            question, deleteQuestion::deletionText(names), [this, selection = std::move(selection)](bool yes) {
                if (yes)
                    deleteOnPhone(selection);
            });
        return;
    }
    // On any page other than the phone page, the PC selection goes to the trash.
    m_pcDelete.deleteSelected(PcDelete::Mode::toTrash);
}

void EntryCommands::deleteForGood()
{
    if (m_window.currentPage() != MainWindow::phonePage)
        m_pcDelete.deleteSelected(PcDelete::Mode::forGood);
    else
        deleteSelected();
}

EntryCommands::PhoneSelection EntryCommands::selectedOnPhone() const
{
    PhoneSelection selection;
    const QString folder = m_phonePane.folder();
    // Reads the selection of the list view only.
    for (const int row : filelist::selectedRows(*m_window.phone().list())) {
        const QString path = folder + m_phoneFolder.row(row).name;
        // A path the request cannot carry goes to notSent whether it is a file or a folder, so it
        // is never sent.
        if (!phoneNames::requestCanCarry(path))
            selection.notSent.append(path);
        else if (m_phoneFolder.isFolderRow(row))
            selection.folders.append(path + u'/');
        else
            selection.files.append(path);
    }
    return selection;
}

void EntryCommands::deleteOnPhone(const PhoneSelection &selection)
{
    // Files first, then folders right behind, as the phone expects them; each answer of
    // the phone lists the folder again.
    const auto refresh = [this](const msg::DirectoryListing &) { m_phonePane.refresh(); };
    // Without a phone nothing is sent, but the paths in notSent are still reported below.
    if (Phone *phone = m_connection.phone()) {
        if (!selection.files.isEmpty()) {
            phone->ask(this,
                Phone::Request::answeredBy(
                    msg::deletePhoneFilesRequest(selection.files), Phone::Answer::filesDeleted, refresh));
        }
        if (!selection.folders.isEmpty()) {
            Phone::Request folders = Phone::Request::answeredBy(
                msg::deletePhoneDirsRequest(selection.folders), Phone::Answer::foldersDeleted, refresh);
            // Marked as following at once only when a files request went out just before it; a
            // folders-only delete goes as a plain request.
            folders.followsAtOnce = !selection.files.isEmpty();
            phone->ask(this, std::move(folders));
        }
    }
    if (!selection.notSent.isEmpty())
        m_prompter.inform(phoneNames::notSentText(selection.notSent));
}

void EntryCommands::newFolder()
{
    if (m_window.currentPage() != MainWindow::phonePage) {
        newPcFolder();
        return;
    }
    // The folder is captured when the question is asked, so browsing elsewhere while it is open
    // still creates the folder where it was asked for.
    m_prompter.askText(tr("文件夹名"), tr("请输入文件夹名"), QString(),
        [this, folder = m_phonePane.folder()](std::optional<QString> name) {
            // The phone's answer lists the folder again.
            if (name && !name->isEmpty()) {
                // The path checked is the folder with the name appended; if it cannot be carried,
                // the user is told and nothing is sent.
                askCarried(
                    Phone::Request::answeredBy(msg::newFolderRequest(folder, *name), Phone::Answer::folderCreated,
                        [this](const msg::DirectoryListing &) { m_phonePane.refresh(); }),
                    { folder + *name });
            }
        });
}

void EntryCommands::newPcFolder()
{
    m_prompter.askText(tr("文件夹名"), tr("请输入文件夹名"), QString(),
        [this, folder = m_pcPane.currentFolder()](std::optional<QString> name) {
            if (!name || name->isEmpty())
                return;
            // QDir::filePath joins folder and name with "/", e.g. folder "C:/data" and name "x"
            // give "C:/data/x".
            const QString path = QDir(folder).filePath(*name);
            if (unfitPcName(*name)) {
                m_prompter.inform(tr("没有新建文件夹 %1:\n").arg(*name) + tr(unfitPcNameText));
            } else if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
                m_prompter.inform(tr("没有新建文件夹:已有同名的文件或文件夹\n%1").arg(QDir::toNativeSeparators(path)));
            } else if (!QDir(folder).mkdir(*name)) {
                m_prompter.inform(
                    tr("无法新建文件夹(没有写入的权限,或者磁盘已满):\n%1").arg(QDir::toNativeSeparators(path)));
            } else if (m_pcPane.currentFolder() == folder) {
                m_pcPane.listCurrentFolder();
                m_pcPane.selectName(*name);
            }
        });
}

void EntryCommands::startRename()
{
    const bool phone = m_window.currentPage() == MainWindow::phonePage;
    // In the picture view the name under the picture is edited.
    QAbstractItemView *list = phone ? m_window.phone().rowView() : m_window.pc().list();
    const int row = filelist::currentRow(*list);
    if (row < 0)
        return;
    // The index is built in the name column, so the editor opens on the caption whatever column
    // was current.
    const QModelIndex caption = list->model()->index(row, roworder::nameColumn);
    list->selectionModel()->setCurrentIndex(caption, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (phone) {
        // The old phone path is kept in the shared state; finishRename compares the edited path
        // against it and sends both paths.
        m_state.renameOldPath = m_phonePane.folder() + m_phoneFolder.row(row).name;
        // Only this row becomes editable; the closeEditor connections set it back to -1 when the
        // edit ends.
        m_phoneFolder.setEditableRow(row);
    } else {
        m_pcPane.model().setEditableRow(row);
    }
    list->edit(caption);
}

void EntryCommands::finishPcRename(const QString &oldName, const QString &newName)
{
    // An empty caption or an unchanged one ends the edit without a message.
    if (newName.isEmpty() || newName == oldName)
        return;
    const QDir folder(m_pcPane.currentFolder());
    const QString target = folder.filePath(newName);
    if (unfitPcName(newName)) {
        m_prompter.inform(tr("没有更名为 %1:\n").arg(newName) + tr(unfitPcNameText));
        return;
    }
    // The system's rename would replace a file of that name without a word.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        m_prompter.inform(tr("没有更名:已有同名的文件或文件夹\n%1").arg(QDir::toNativeSeparators(target)));
        return;
    }
    // QDir::rename works relative to the folder and fails when the old entry is gone or the folder
    // cannot be written.
    if (!QDir(folder).rename(oldName, newName)) {
        m_prompter.inform(tr("无法把 %1 更名为 %2(没有写入的权限,或者它已不在)。").arg(oldName, newName));
        return;
    }
    m_pcPane.listCurrentFolder();
    m_pcPane.selectName(newName);
}

void EntryCommands::finishRename(const QString &caption)
{
    const QString newPath = m_phonePane.folder() + caption;
    // Nothing is sent for an empty caption or for a path equal to the old one, e.g. "a.txt" edited
    // back to "a.txt".
    if (caption.isEmpty() || newPath == m_state.renameOldPath)
        return;
    // The phone does not answer a rename: the folder is asked for right after it, and
    // its listing shows whether the phone did it.
    const RenameCheck check { m_state.renameOldPath, newPath };
    // The refresh, and with it the check, happens only when the request was actually sent.
    if (askCarried(
            Phone::Request::told(msg::renameRequest(check.oldPath, check.newPath)), { check.oldPath, check.newPath }))
        m_phonePane.refresh([this, check] { checkRename(check); });
}

void EntryCommands::checkRename(const RenameCheck &check)
{
    // Complains only when the old name is still listed and the new one is not; if the old name is
    // gone or both names are listed, nothing is said.
    if (showsName(m_phoneFolder, msg::phoneName(check.oldPath))
        && !showsName(m_phoneFolder, msg::phoneName(check.newPath)))
        m_prompter.inform(tr("手机没有把 %1 更名为 %2。").arg(check.oldPath, check.newPath));
}

bool EntryCommands::askCarried(Phone::Request request, const QStringList &phonePaths)
{
    // Stops at the first path that cannot be carried and names only that path, so a rename whose
    // two paths both fail reports just the old one.
    for (const QString &path : phonePaths) {
        if (!phoneNames::requestCanCarry(path)) {
            m_prompter.inform(phoneNames::notSentText({ path }));
            return false;
        }
    }
    Phone *phone = m_connection.phone();
    // Also false when there is no phone or ask does not take the request.
    return phone && phone->ask(this, std::move(request));
}
