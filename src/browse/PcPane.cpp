#include "PcPane.h"

#include "ListKeys.h"
#include "PcListModel.h"
#include "RowOrder.h"
#include "platform/FileTypeIcons.h"
#include "platform/PcFolders.h"
#include "prompt/Prompter.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/PcPage.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
QDir::Filters treeFilter(bool hidden)
{
    const QDir::Filters folders = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
    return hidden ? folders | QDir::Hidden : folders;
}
} // namespace

PcPane::PcPane(PcPage &page, FileTypeIcons &icons, EditActions &actions, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_actions(actions)
    , m_prompter(prompter)
    , m_model(new PcListModel(icons, this))
    , m_folders(new QFileSystemModel(this))
    , m_watcher(new QFileSystemWatcher(this))
{
    m_folders->setFilter(treeFilter(false));
#ifdef Q_OS_WIN
    m_folders->setRootPath(QString());
#else
    m_folders->setRootPath(u"/"_s);
#endif
    QTreeView *list = m_page.list();
    list->setModel(m_model);
    filelist::setMode(list, filelist::Mode::list);
    // Names in natural order first; a click on a column's header sorts by it.
    list->header()->setSortIndicator(roworder::nameColumn, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    // Rows are dragged out as files; nothing is dropped into the list itself.
    list->setDragDropMode(QAbstractItemView::DragOnly);
    QTreeView *tree = m_page.folderTree();
    tree->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tree->hideColumn(column);
    QComboBox *volumes = m_page.driveBox();
    for (const pcfolders::Volume &volume : pcfolders::userVolumes())
        volumes->addItem(m_folders->iconProvider()->icon(QFileInfo(volume.rootPath)), volume.name, volume.rootPath);

    openFolder(QDir::homePath());
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &PcPane::showTreeFolder);
    connect(volumes, &QComboBox::currentIndexChanged, this, &PcPane::openVolume);
    connect(m_page.desktopButton(), &QToolButton::clicked, this, &PcPane::openDesktop);

    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PcPane::updateEditStates);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &PcPane::updateEditStates);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    listkeys::bindOpenAndUp(
        list, this, [this] { openCurrentRow(); }, [this] { goUp(); });

    // What the user types counts once Enter asks for it; leaving the box or Escape
    // shows the folder listed again.
    QLineEdit *box = m_page.pathBox();
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, this, &PcPane::openTypedFolder);
    connect(box, &QLineEdit::editingFinished, this, &PcPane::showListedFolderPath);
    listkeys::bindPathBoxFocus(&m_page, box);
    // The tree's model knows the folders already: the box completes from it.
    box->setCompleter(new QCompleter(m_folders, this));
    connect(m_actions.showHidden(), &QAction::toggled, this, &PcPane::showHidden);

    // A burst of changes (a program writing many files) lists the folder once.
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(followDelayMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, &m_followTimer, qOverload<>(&QTimer::start));
    connect(&m_followTimer, &QTimer::timeout, this, [this] {
        // A caption being edited would lose its editor: the list follows after the edit.
        if (m_model->editableRow() >= 0)
            m_followTimer.start();
        else
            listCurrentFolder();
    });
}

QString PcPane::currentFolder() const
{
    return m_model->folder();
}

void PcPane::showTreeFolder()
{
    const QString folder = m_folders->filePath(m_page.folderTree()->currentIndex());
    if (!folder.isEmpty())
        listFolder(folder);
}

void PcPane::listCurrentFolder()
{
    listFolder(currentFolder());
}

QList<QFileInfo> PcPane::folderEntries(const QString &folder, bool hidden, QList<bool> *isFolder)
{
    // System takes in sockets, devices and dangling links: they are entries all the same.
    const QDir::Filters filter = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    const QList<QFileInfo> entries = QDir(folder).entryInfoList(hidden ? filter | QDir::Hidden : filter, QDir::NoSort);
    if (isFolder) {
        isFolder->clear();
        isFolder->reserve(entries.size());
        for (const QFileInfo &entry : entries)
            isFolder->append(pcfolders::pathKind(entry) == pcfolders::PathKind::folder);
    }
    return entries;
}

void PcPane::listFolder(const QString &folder)
{
    QTreeView *list = m_page.list();
    // The same folder again keeps what the user had selected, where the list stood and
    // how far it was scrolled; another folder starts afresh.
    const bool again = folder == m_model->folder();
    QSet<QString> selected;
    QString current;
    const int scrolled = list->verticalScrollBar()->value();
    if (again) {
        for (const int row : filelist::selectedRows(*list))
            selected.insert(m_model->name(row));
        if (const int row = filelist::currentRow(*list); row >= 0)
            current = m_model->name(row);
    }
    QList<bool> isFolder;
    const QList<QFileInfo> entries = folderEntries(folder, m_hiddenShown, &isFolder);
    m_model->show(folder, entries, isFolder);
    follow(folder);
    showListedFolderPath();
    if (!again)
        return;
    QItemSelection selection;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (selected.contains(m_model->name(row)))
            selection.select(m_model->index(row, 0), m_model->index(row, 0));
    }
    QItemSelectionModel *model = list->selectionModel();
    if (const int row = m_model->rowOf(current); row >= 0)
        model->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->verticalScrollBar()->setValue(scrolled);
}

void PcPane::follow(const QString &folder)
{
    if (m_watcher->directories() == QStringList { folder })
        return;
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_followTimer.stop();
    // A folder that cannot be watched (gone, no access, the system's limit reached) is
    // still listed; it follows only F5 then.
    if (QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
}

void PcPane::showListedFolderPath()
{
    QLineEdit *box = m_page.pathBox();
    const QString shown = QDir::toNativeSeparators(currentFolder());
    if (box->text() != shown)
        box->setText(shown);
}

void PcPane::openFolder(const QString &folder)
{
    QTreeView *tree = m_page.folderTree();
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid()) {
        if (QFileInfo(folder).isDir())
            listFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
        return;
    }
    tree->scrollTo(index);
    // The same folder again is listed again, as choosing it anew would.
    if (index == tree->currentIndex())
        showTreeFolder();
    else
        tree->setCurrentIndex(index);
}

void PcPane::openVolume(int index)
{
    const QString root = m_page.driveBox()->itemData(index).toString();
    if (!root.isEmpty())
        openFolder(root);
}

void PcPane::openDesktop()
{
    openFolder(pcfolders::desktopFolder());
}

void PcPane::openCurrentRow()
{
    const int row = filelist::currentRow(*m_page.list());
    if (row < 0)
        return;
    const QString path = m_model->path(row);
    switch (pcfolders::pathKind(path)) {
    case pcfolders::PathKind::folder:
        openFolder(path);
        return;
    case pcfolders::PathKind::file:
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            m_prompter.inform(tr("没有打开 %1:\n桌面没有能打开它的程序。").arg(QDir::toNativeSeparators(path)));
        return;
    case pcfolders::PathKind::unreadable:
        m_prompter.inform(tr("没有打开 %1:\n它已不在,或者无法读取(比如指向不存在之处的链接)。").arg(
            QDir::toNativeSeparators(path)));
        return;
    }
}

void PcPane::openTypedFolder()
{
    QString typed = QDir::fromNativeSeparators(m_page.pathBox()->text().trimmed());
    if (typed.isEmpty())
        return;
    if (typed == u"~"_s || typed.startsWith(u"~/"_s))
        typed = QDir::homePath() + typed.sliced(1);
    const QFileInfo target(QDir(currentFolder()).absoluteFilePath(typed));
    const QString path = QDir::cleanPath(target.absoluteFilePath());
    if (!target.isDir()) {
        m_prompter.inform((target.exists() ? tr("这不是文件夹:\n%1") : tr("找不到文件夹:\n%1"))
                              .arg(QDir::toNativeSeparators(path)));
        return;
    }
    openFolder(path);
    m_page.list()->setFocus(Qt::OtherFocusReason);
}

QFileDialog *PcPane::openLocateDialog()
{
    auto *dialog = new QFileDialog(m_page.window(), tr("定位目录"), currentFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, &PcPane::openFolder);
    // open(), not exec(): no nested event loop under whatever triggered the menu item.
    dialog->open();
    return dialog;
}

void PcPane::goUp()
{
    const QString left = currentFolder();
    QDir folder(left);
    if (!folder.cdUp())
        return;
    openFolder(folder.absolutePath());
    selectName(QFileInfo(left).fileName());
}

void PcPane::showHidden(bool shown)
{
    if (shown == m_hiddenShown)
        return;
    m_hiddenShown = shown;
    m_actions.showHidden()->setChecked(shown);
    m_folders->setFilter(treeFilter(shown));
    listCurrentFolder();
}

void PcPane::selectAll()
{
    m_page.list()->selectAll();
}

void PcPane::selectName(const QString &name)
{
    const int row = m_model->rowOf(name);
    if (row < 0)
        return;
    QTreeView *list = m_page.list();
    list->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(m_model->index(row, 0));
}

void PcPane::updateEditStates()
{
    // The actions are shared with the other page: a hidden list's changes (a relist, a
    // listing arriving) must not set them.
    if (!m_page.isHidden())
        m_actions.showSelection(m_page.list()->selectionModel()->hasSelection());
}

void PcPane::showContextMenu(const QPoint &globalPosition)
{
    updateEditStates();
    // Paste keeps whatever state the last copy, cut or phone menu gave it.
    m_actions.popUp(EditActions::List::pc, globalPosition, false);
}

bool PcPane::eventFilter(QObject *watched, QEvent *event)
{
    QTreeView *list = m_page.list();
    if (watched == m_page.pathBox() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        showListedFolderPath();
        return true;
    }
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Seen before the list, which drops a double click on a row it may drag.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && list->indexAt(mouse->position().toPoint()).isValid())
            openCurrentRow();
    } else if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            updateEditStates();
        else if (mouse->button() == Qt::RightButton)
            showContextMenu(mouse->globalPosition().toPoint());
    } else if (watched == list && event->type() == QEvent::FocusIn) {
        updateEditStates();
    }
    return QObject::eventFilter(watched, event);
}
