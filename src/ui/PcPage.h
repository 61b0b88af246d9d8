#pragma once

#include "Controls.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeView;

// The first page ("电脑文件"): drive box, folder tree, path box, desktop button and the
// PC list. The line between the tree and the list can be dragged to share the width
// between them otherwise.
class PcPage final : public QWidget
{
    Q_OBJECT

public:
    // Neither side is dragged narrower than this.
    static constexpr int minTreeWidth = 60;
    static constexpr int minListWidth = 200;

    PcPage(QWidget *tabControl, QRect area);

    // The room the path row needs at the page's font.
    int pathRowRoom() const;
    // growth: the window's size minus its designed size.
    void arrange(const controls::CaptionRoom &room, QSize growth);

    QComboBox *driveBox() const { return m_driveBox; }
    QTreeView *folderTree() const { return m_folderTree; }
    QLineEdit *pathBox() const { return m_pathBox; }
    QTreeView *list() const { return m_list; }
    QToolButton *desktopButton() const { return m_desktopButton; }
    QWidget *splitter() const { return m_splitter; }

    // The tree's width the user chose by dragging the line; 0 while the tree and the
    // list share the width in their designed proportion.
    int chosenTreeWidth() const { return m_chosenTreeWidth; }
    void chooseTreeWidth(int width);

private:
    QSize m_designSize;
    QComboBox *m_driveBox; // 驱动器框1
    QTreeView *m_folderTree; // 目录框1
    QLineEdit *m_pathBox; // 电脑目录
    QTreeView *m_list; // 超级列表框1
    QToolButton *m_desktopButton; // 桌面按钮
    QWidget *m_splitter; // 分隔条, over the gap between the tree and the list
    controls::Arrangement m_treeColumn;
    controls::Arrangement m_listColumn;
    controls::CaptionRoom m_room;
    QSize m_growth;
    int m_chosenTreeWidth = 0;
};
