#pragma once

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

class EditActions;
class FileTypeIcons;
class PcPage;
class QFileSystemModel;
class QStandardItemModel;

// The PC page: the drive box and the folder tree pick a folder, the list shows its
// entries, folders first, then files, each in natural order.
class PcPane final : public QObject
{
    Q_OBJECT

public:
    PcPane(PcPage &page, FileTypeIcons &icons, EditActions &actions, QObject *parent = nullptr);

    // The tree's current folder, the PC side of copy, paste and delete.
    QString currentFolder() const;
    // "List PC folder" of the tree's current folder; shows its path too.
    void listCurrentFolder();
    void listFolder(const QString &folder);
    // Moves the tree to folder; the list follows.
    void openFolder(const QString &folder);
    void openVolume(int index);
    void openDesktop();
    // A folder row is opened in the tree; a file row is left alone.
    void openCurrentRow();
    void goUp();
    void selectAll();
    // Copy, cut and delete are possible only with a selection in the PC list.
    void updateEditStates();
    void showContextMenu(const QPoint &globalPosition);

    // The visible entries of folder: folders first, then files, each in natural order
    // (letter case ignored, numbers by value). Hidden entries are left out.
    static QList<QFileInfo> folderEntries(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PcPage &m_page;
    FileTypeIcons &m_icons;
    EditActions &m_actions;
    QStandardItemModel *m_model;
    QFileSystemModel *m_folders;
    // The folder the list shows; its rows are entries of it.
    QString m_listedFolder;
};
