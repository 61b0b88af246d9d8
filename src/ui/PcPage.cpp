#include "PcPage.h"

#include "Controls.h"
#include "Pictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace controls;

namespace {
constexpr QRect driveBoxPlace { 9, 28, 136, 20 };
constexpr QRect pathBoxPlace { 145, 28, 649, 20 };
constexpr int treeWidth = 136;
} // namespace

PcPage::PcPage(QWidget *tabControl, QRect area)
    : QWidget(tabControl)
    , m_designSize(area.size())
{
    place(this, u"电脑文件页"_s, area);
    m_driveBox = place(new QComboBox(this), u"驱动器框1"_s, driveBoxPlace);
    m_folderTree = place(new QTreeView(this), u"目录框1"_s, { 8, 50, treeWidth, 478 });
    m_folderTree->setHeaderHidden(true);
    m_pathBox = place(new QLineEdit(this), u"电脑目录"_s, pathBoxPlace);
    m_pathBox->setReadOnly(true);
    m_list = reportList(this, u"超级列表框1"_s, { 145, 50, 649, 478 });
    m_desktopButton = imageButton(this, u"桌面按钮"_s, { 497, 4, 16, 16 }, pictures::desktop());
    m_treeColumn = {
        { m_driveBox, Row::pathRow, Qt::LeftEdge | Qt::RightEdge },
        { m_folderTree, Row::body, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge },
    };
    m_listColumn = {
        { m_pathBox, Row::pathRow, Qt::LeftEdge | Qt::RightEdge },
        { m_list, Row::body, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge },
        { m_desktopButton, Row::strip, Qt::RightEdge },
    };
    // The page covers the tab strip: only its controls take the mouse.
    maskToControls(this);
}

int PcPage::pathRowRoom() const
{
    return std::max(
        oneLineBoxHeight(m_driveBox) - driveBoxPlace.height(), oneLineBoxHeight(m_pathBox) - pathBoxPlace.height());
}

void PcPage::arrange(const CaptionRoom &room, QSize growth)
{
    resize(m_designSize + growth);
    // The tree and the list share what the window adds in their designed proportion.
    const int treeGrowth = growth.width() * treeWidth / (treeWidth + pathBoxPlace.width());
    m_treeColumn.apply(room, { treeGrowth, growth.height() });
    m_listColumn.apply(room, { growth.width() - treeGrowth, growth.height() }, treeGrowth);
    maskToControls(this);
}
