#pragma once

#include "FileList.h"

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;

// The shared edit commands of both pages, the "编辑" and "收藏菜单" pop-up menus, and the
// one place that sets which of the commands are enabled and visible. A toolbar button is
// bound to its command's action, so the two can never disagree.
class EditActions final : public QObject
{
    Q_OBJECT

public:
    enum class List { pc, phone };

    // The actions' shortcuts work anywhere in window.
    explicit EditActions(QWidget *window);

    void bindButtons(QToolButton *cut, QToolButton *copy, QToolButton *paste, QToolButton *remove);

    // Copy, cut and delete follow the selection of the list that last reported a click,
    // a focus change or a selection change.
    void showSelection(bool anySelected);
    void setPasteEnabled(bool enabled);
    // The "编辑" menu over a list: the phone list also offers thumbnails and enables
    // paste when something is pending.
    void popUp(List list, const QPoint &globalPosition, bool pastePending);
    // The "查看" items show the way the list of the page showing shows its rows.
    void showListMode(filelist::Mode mode);

    QMenu *editMenu() const { return m_editMenu; }
    QMenu *favouritesMenu() const { return m_favouritesMenu; }
    QAction *paste() const { return m_paste; }
    QAction *copy() const { return m_copy; }
    QAction *cut() const { return m_cut; }
    QAction *remove() const { return m_delete; }
    // Shift+Delete: delete without the trash. No menu item of its own.
    QAction *removeForGood() const { return m_deleteForGood; }
    QAction *selectAll() const { return m_selectAll; }
    QAction *thumbnails() const { return m_thumbnails; }
    QAction *rename() const { return m_rename; }
    QAction *newFolder() const { return m_newFolder; }
    QAction *refresh() const { return m_refresh; }
    QAction *locate() const { return m_locate; }
    QAction *listMode() const { return m_listMode; }
    QAction *detailsMode() const { return m_detailsMode; }
    // 查看 > 显示隐藏文件, Ctrl+H: the PC page's hidden files and folders. Its key acts
    // only where the action is added (the PC page); the item shows only over the PC list.
    QAction *showHidden() const { return m_showHidden; }
    QAction *deleteFavourite() const { return m_deleteFavourite; }

private:
    QMenu *m_editMenu; // 编辑
    QAction *m_paste;
    QAction *m_copy;
    QAction *m_cut;
    QAction *m_delete;
    QAction *m_deleteForGood;
    QAction *m_selectAll;
    QAction *m_thumbnails;
    QAction *m_rename;
    QAction *m_newFolder;
    QAction *m_refresh;
    QAction *m_locate;
    QAction *m_listMode; // 查看 > 列表
    QAction *m_detailsMode; // 查看 > 详细信息
    QAction *m_showHidden; // 查看 > 显示隐藏文件
    QMenu *m_favouritesMenu; // 收藏菜单
    QAction *m_deleteFavourite;
};
