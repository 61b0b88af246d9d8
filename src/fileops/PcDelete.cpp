#include "PcDelete.h"

#include "DeleteQuestion.h"
#include "browse/PcListModel.h"
#include "browse/PcPane.h"
#include "prompt/Prompter.h"
#include "ui/FileList.h"
#include "ui/PcPage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
// Every entry below folder that is not a folder itself; links are not followed.
int filesIn(const QString &folder)
{
    int files = 0;
    for (QDirIterator entry(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
         entry.hasNext(); entry.next())
        ++files;
    return files;
}

bool stillThere(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// The user's own trash, made when missing, as the desktop's file managers make it. Qt 6.4
// moves an entry into "files" of the working folder when it cannot make this folder, and
// reports success: without it no entry is handed to the trash at all.
bool homeTrashUsable()
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash"_s;
    return QDir().mkpath(trash) && QFileInfo(trash).isWritable();
}
} // namespace

PcDelete::PcDelete(PcPane &pane, PcPage &page, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
    , m_page(page)
    , m_prompter(prompter)
{
}

QList<PcDelete::Entry> PcDelete::selected() const
{
    QList<Entry> entries;
    const PcListModel &model = m_pane.model();
    for (const int row : filelist::selectedRows(*m_page.list())) {
        const QFileInfo entry(model.path(row));
        entries.append({ entry.filePath(), model.name(row), entry.isDir() && !entry.isSymLink() });
    }
    return entries;
}

void PcDelete::deleteSelected(Mode mode)
{
    // What was selected when the question was asked is deleted: the folder listed again
    // while it is open cannot change that.
    QList<Entry> entries = selected();
    if (mode == Mode::forGood) {
        askForGood(tr("删除后不可恢复,确定要删除此文件吗?"), entries);
        return;
    }
    QStringList names;
    for (const Entry &entry : std::as_const(entries))
        names.append(entry.folder ? entry.name + u'/' : entry.name);
    m_prompter.askYesNo(tr("确定要把选中的项目移到回收站吗?"), deleteQuestion::trashText(names),
        [this, entries = std::move(entries)](bool yes) {
            if (yes)
                moveToTrash(entries);
        });
}

void PcDelete::askForGood(const QString &question, const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &entry : entries)
        lines.append(entry.folder ? deleteQuestion::folderLine(entry.name, filesIn(entry.path)) : entry.name);
    m_prompter.askYesNo(question, deleteQuestion::deletionText(lines), [this, entries](bool yes) {
        if (yes)
            deleteForGood(entries);
    });
}

void PcDelete::moveToTrash(const QList<Entry> &entries)
{
    QList<Entry> refused;
    QStringList gone;
    const bool trashUsable = homeTrashUsable();
    for (const Entry &entry : entries) {
        if (trashUsable && QFile::moveToTrash(entry.path))
            continue;
        if (stillThere(entry.path))
            refused.append(entry);
        else
            gone.append(QDir::toNativeSeparators(entry.path));
    }
    finish(gone);
    if (!refused.isEmpty())
        askForGood(tr("以下项目无法移到回收站(它们所在的文件系统没有回收站,或者回收站无法写入)。要把它们永久删除吗?"
                      "删除后不可恢复。"),
            refused);
}

void PcDelete::deleteForGood(const QList<Entry> &entries)
{
    QStringList failed;
    for (const Entry &entry : entries) {
        // A folder goes with everything in it; removeRecursively takes links in it as they
        // are and never empties what they point to.
        const bool deleted = entry.folder ? QDir(entry.path).removeRecursively() : QFile::remove(entry.path);
        if (!deleted)
            failed.append(QDir::toNativeSeparators(entry.path));
    }
    finish(failed);
}

void PcDelete::finish(const QStringList &failed)
{
    m_pane.listCurrentFolder();
    if (!failed.isEmpty())
        m_prompter.inform(tr("以下项目未能删除:\n") + failed.join(u'\n'));
}
