#pragma once

#include <QObject>
#include <QString>

class FileTypeIcons;
class PcPage;
class QStandardItemModel;
class QFileSystemModel;

// The PC page: the folder tree picks a folder, the list shows its entries (folders
// first, then files with their type icons).
class PcPane final : public QObject
{
    Q_OBJECT

public:
    PcPane(PcPage &page, FileTypeIcons &icons, QObject *parent = nullptr);

    // The tree's current folder, the PC side of copy, paste and delete.
    QString currentFolder() const;
    // Fills the PC list with the entries of the tree's current folder and shows its path.
    void listCurrentFolder();
    void listFolder(const QString &folder);

private:
    PcPage &m_page;
    FileTypeIcons &m_icons;
    QStandardItemModel *m_model;
    QFileSystemModel *m_folders;
};
