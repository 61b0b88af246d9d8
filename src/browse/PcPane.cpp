#include "PcPane.h"

#include "PcListModel.h"
#include "platform/FileTypeIcons.h"
#include "ui/PcPage.h"

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTreeView>

PcPane::PcPane(PcPage &page, FileTypeIcons &icons, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_icons(icons)
    , m_model(new PcListModel([this] { return currentFolder(); }, this))
    , m_folders(new QFileSystemModel(this))
{
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    m_page.list()->setModel(m_model);
    // Rows are dragged out as files; nothing is dropped into the list itself.
    m_page.list()->setDragDropMode(QAbstractItemView::DragOnly);
    QTreeView *tree = m_page.folderTree();
    tree->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tree->hideColumn(column);
    for (const QFileInfo &drive : QDir::drives())
        m_page.driveBox()->addItem(m_folders->iconProvider()->icon(drive), drive.absoluteFilePath());

    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    tree->setCurrentIndex(m_folders->index(home));
    tree->scrollTo(tree->currentIndex());
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { listCurrentFolder(); });
    connect(m_page.driveBox(), &QComboBox::currentTextChanged, this,
        [this](const QString &drive) { m_page.folderTree()->setCurrentIndex(m_folders->index(drive)); });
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

void PcPane::listFolder(const QString &folder)
{
    QStandardItemModel *model = m_model;
    model->removeRows(0, model->rowCount());
    const QDir dir(folder);
    QList<QStandardItem *> rows;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name))
        rows.append(new QStandardItem(m_icons.folder(), entry.fileName()));
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::System, QDir::Name))
        rows.append(new QStandardItem(m_icons.forFileName(entry.fileName()), entry.fileName()));
    // One insertion for the whole folder: the view lays out once.
    model->invisibleRootItem()->appendRows(rows);
}
