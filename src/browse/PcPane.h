#pragma once

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class EditActions;
class FileTypeIcons;
class PcListModel;
class PcPage;
class Prompter;
class QFileDialog;
class QFileSystemModel;
class QFileSystemWatcher;

// The PC page: the drive box, the folder tree, the path box (which completes folder
// names) and the desktop button pick a folder, the list shows its entries, folders first;
// hidden entries only while the user asks for them. Opening a row opens a folder in the
// page and a file in the desktop's program for it. While a folder is shown, changes other
// programs make in it show too.
class PcPane final : public QObject
{
    Q_OBJECT

public:
    // Changes in the folder shown are gathered this long before the list follows them.
    static constexpr int followDelayMs = 150;

    PcPane(PcPage &page, FileTypeIcons &icons, EditActions &actions, Prompter &prompter, QObject *parent = nullptr);

    // The folder the list shows: the PC side of copy, paste, delete, new folder, rename.
    QString currentFolder() const;
    PcListModel &model() const { return *m_model; }
    // Lists the folder shown again, keeping the selection, the current row and the place
    // scrolled to ("刷新显示", F5, and after every change the program made in it).
    void listCurrentFolder();
    // Shows folder in the list and the path box.
    void listFolder(const QString &folder);
    // Moves the tree to folder and lists it; a folder the tree does not show (a hidden
    // one) is listed all the same.
    void openFolder(const QString &folder);
    void openVolume(int index);
    void openDesktop();
    // A folder row opens in the page, a file row in the desktop's program for its type.
    void openCurrentRow();
    // Enter in the path box: the folder typed there, relative to the one shown or from
    // "~", is opened; a path that is no folder is named in a message.
    void openTypedFolder();
    // "定位目录" on the PC page: the desktop's folder dialog picks the folder.
    QFileDialog *openLocateDialog();
    // Opens the parent folder with the folder left as the current row.
    void goUp();
    void selectAll();
    // Copy, cut and delete are possible only with a selection in the PC list.
    void updateEditStates();
    void showContextMenu(const QPoint &globalPosition);
    // The row showing name becomes the only one selected and the current one.
    void selectName(const QString &name);

    // Hidden files and folders (".name") show in the list and the tree while this is on.
    void showHidden(bool shown);
    bool hiddenShown() const { return m_hiddenShown; }

    // The entries of folder, in the order the file system gives them, and whether each is
    // a folder (a link to one counts). Hidden entries only with hidden.
    static QList<QFileInfo> folderEntries(const QString &folder, bool hidden, QList<bool> *isFolder = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTreeFolder();
    void showListedFolderPath();
    void follow(const QString &folder);

    PcPage &m_page;
    EditActions &m_actions;
    Prompter &m_prompter;
    PcListModel *m_model;
    QFileSystemModel *m_folders;
    // Watches only the folder shown.
    QFileSystemWatcher *m_watcher;
    QTimer m_followTimer;
    bool m_hiddenShown = false;
};
