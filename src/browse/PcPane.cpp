#include "PcPane.h"

#include "PcListModel.h"
#include "ListKeys.h"
#include "platform/FileTypeIcons.h"
#include "platform/PcFolders.h"
#include "ui/EditActions.h"
#include "ui/PcPage.h"

#include <QAbstractFileIconProvider>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The collator of the user's language; the bare "C" locale compares code points only,
// which would put "10" before "9".
QCollator naturalOrder()
{
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// One sort key per entry: a long folder is sorted without comparing names again and again.
void sortNaturally(QList<QFileInfo> &entries, const QCollator &collator)
{
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.emplace_back(collator.sortKey(entries.at(i).fileName()), i);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    QList<QFileInfo> sorted;
    sorted.reserve(entries.size());
    for (const auto &key : keys)
        sorted.append(entries.at(key.second));
    entries = std::move(sorted);
}
} // namespace

PcPane::PcPane(PcPage &page, FileTypeIcons &icons, EditActions &actions, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_icons(icons)
    , m_actions(actions)
    , m_model(new PcListModel([this] { return currentFolder(); }, this))
    , m_folders(new QFileSystemModel(this))
{
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
#ifdef Q_OS_WIN
    m_folders->setRootPath(QString());
#else
    m_folders->setRootPath(u"/"_s);
#endif
    QListView *list = m_page.list();
    list->setModel(m_model);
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
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { listCurrentFolder(); });
    connect(volumes, &QComboBox::currentIndexChanged, this, &PcPane::openVolume);
    connect(m_page.desktopButton(), &QToolButton::clicked, this, &PcPane::openDesktop);

    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PcPane::updateEditStates);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &PcPane::updateEditStates);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    listkeys::bindOpenAndUp(
        list, this, [this] { openCurrentRow(); }, [this] { goUp(); });
    listkeys::bindPathBoxFocus(&m_page, m_page.pathBox());
}

QString PcPane::currentFolder() const
{
    return m_folders->filePath(m_page.folderTree()->currentIndex());
}

void PcPane::listCurrentFolder()
{
    const QString folder = currentFolder();
    listFolder(folder);
    m_page.pathBox()->setText(QDir::toNativeSeparators(folder));
}

QList<QFileInfo> PcPane::folderEntries(const QString &folder)
{
    // System takes in sockets, devices and dangling links: they are entries all the same.
    const QList<QFileInfo> entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QList<QFileInfo> folders;
    QList<QFileInfo> files;
    for (const QFileInfo &entry : entries)
        (pcfolders::pathKind(entry) == pcfolders::PathKind::folder ? folders : files).append(entry);
    const QCollator collator = naturalOrder();
    sortNaturally(folders, collator);
    sortNaturally(files, collator);
    return folders + files;
}

void PcPane::listFolder(const QString &folder)
{
    m_model->removeRows(0, m_model->rowCount());
    m_listedFolder = folder;
    const QList<QFileInfo> entries = folderEntries(folder);
    QList<QStandardItem *> rows;
    rows.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        rows.append(new QStandardItem(m_icons.forEntry(entry), entry.fileName()));
    // One insertion for the whole folder: the view lays out once.
    m_model->invisibleRootItem()->appendRows(rows);
}

void PcPane::openFolder(const QString &folder)
{
    QTreeView *tree = m_page.folderTree();
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid())
        return;
    tree->scrollTo(index);
    // The same folder again is listed again, as choosing it anew would.
    if (index == tree->currentIndex())
        listCurrentFolder();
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
    const QModelIndex current = m_page.list()->currentIndex();
    if (!current.isValid())
        return;
    const QString path = QDir(m_listedFolder).filePath(current.data().toString());
    if (pcfolders::pathKind(path) == pcfolders::PathKind::folder)
        openFolder(path);
}

void PcPane::goUp()
{
    QDir folder(currentFolder());
    if (folder.cdUp())
        openFolder(folder.absolutePath());
}

void PcPane::selectAll()
{
    m_page.list()->selectAll();
}

void PcPane::updateEditStates()
{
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
    QListView *list = m_page.list();
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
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
