#pragma once

#include "Controls.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListView;
class QToolButton;
class QTreeView;

// The first page ("电脑文件"): drive box, folder tree, path box, desktop button and the
// PC list.
class PcPage final : public QWidget
{
    Q_OBJECT

public:
    PcPage(QWidget *tabControl, QRect area);

    // The room the path row needs at the page's font.
    int pathRowRoom() const;
    // growth: the window's size minus its designed size.
    void arrange(const controls::CaptionRoom &room, QSize growth);

    QComboBox *driveBox() const { return m_driveBox; }
    QTreeView *folderTree() const { return m_folderTree; }
    QLineEdit *pathBox() const { return m_pathBox; }
    QListView *list() const { return m_list; }
    QToolButton *desktopButton() const { return m_desktopButton; }

private:
    QSize m_designSize;
    QComboBox *m_driveBox; // 驱动器框1
    QTreeView *m_folderTree; // 目录框1
    QLineEdit *m_pathBox; // 电脑目录
    QListView *m_list; // 超级列表框1
    QToolButton *m_desktopButton; // 桌面按钮
    controls::Arrangement m_treeColumn;
    controls::Arrangement m_listColumn;
};
