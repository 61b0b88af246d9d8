#include "PcPage.h"

#include "Controls.h"
#include "FileList.h"
#include "Pictures.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeView>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace controls;

namespace {
constexpr QRect driveBoxPlace { 9, 28, 136, 20 };
constexpr QRect pathBoxPlace { 145, 28, 649, 20 };
constexpr int treeWidth = 136;
// The line is one pixel wide; the mouse takes it this many pixels either side.
constexpr int splitterReach = 3;

// Dragged sideways, it reports how far the pointer has gone since the press.
class SplitterHandle final : public QWidget
{
public:
    SplitterHandle(QWidget *parent, std::function<void()> pressed, std::function<void(int)> dragged)
        : QWidget(parent)
        , m_pressed(std::move(pressed))
        , m_dragged(std::move(dragged))
    {
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressX = event->globalPosition().x();
        m_pressed();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_dragged(qRound(event->globalPosition().x() - m_pressX));
    }

private:
    std::function<void()> m_pressed;
    std::function<void(int)> m_dragged;
    qreal m_pressX = 0;
};
} // namespace

PcPage::PcPage(QWidget *tabControl, QRect area)
    : QWidget(tabControl)
    , m_designSize(area.size())
{
    place(this, u"电脑文件页"_s, area);
    m_driveBox = place(new QComboBox(this), u"驱动器框1"_s, driveBoxPlace);
    m_folderTree = place(new QTreeView(this), u"目录框1"_s, { 8, 50, treeWidth, 478 });
    m_folderTree->setHeaderHidden(true);
    // Long names scroll sideways rather than being cut down to their icons.
    m_folderTree->header()->setStretchLastSection(false);
    m_folderTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pathBox = place(new QLineEdit(this), u"电脑目录"_s, pathBoxPlace);
    m_list = filelist::make(this, u"超级列表框1"_s, { 145, 50, 649, 478 });
    m_desktopButton = imageButton(this, u"桌面按钮"_s, { 497, 4, 16, 16 }, pictures::desktop());
    auto widthAtPress = std::make_shared<int>(0);
    m_splitter = new SplitterHandle(
        this, [this, widthAtPress] { *widthAtPress = m_folderTree->width(); },
        [this, widthAtPress](int moved) { chooseTreeWidth(*widthAtPress + moved); });
    m_splitter->setObjectName(u"分隔条"_s);
    m_treeColumn = {
        { m_driveBox, Row::pathRow, Qt::LeftEdge | Qt::RightEdge },
        { m_folderTree, Row::body, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge },
    };
    m_listColumn = {
        { m_pathBox, Row::pathRow, Qt::LeftEdge | Qt::RightEdge },
        { m_list, Row::body, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge },
        { m_desktopButton, Row::strip, Qt::RightEdge },
    };
    arrange({}, {});
}

int PcPage::pathRowRoom() const
{
    return std::max(
        oneLineBoxHeight(m_driveBox) - driveBoxPlace.height(), oneLineBoxHeight(m_pathBox) - pathBoxPlace.height());
}

void PcPage::chooseTreeWidth(int width)
{
    m_chosenTreeWidth = std::max(width, minTreeWidth);
    arrange(m_room, m_growth);
}

void PcPage::arrange(const CaptionRoom &room, QSize growth)
{
    m_room = room;
    m_growth = growth;
    resize(m_designSize + growth);
    // The tree and the list share what the window adds in their designed proportion,
    // until the user gives the tree a width of its own: then the list takes the rest.
    int treeGrowth = growth.width() * treeWidth / (treeWidth + pathBoxPlace.width());
    if (m_chosenTreeWidth > 0) {
        const int widest = treeWidth + pathBoxPlace.width() + growth.width() - minListWidth;
        treeGrowth = std::clamp(m_chosenTreeWidth, minTreeWidth, std::max(widest, minTreeWidth)) - treeWidth;
    }
    m_treeColumn.apply(room, { treeGrowth, growth.height() });
    m_listColumn.apply(room, { growth.width() - treeGrowth, growth.height() }, treeGrowth);
    const QRect tree = m_folderTree->geometry();
    m_splitter->setGeometry(tree.right() + 1 - splitterReach, tree.top(), 2 * splitterReach + 1, tree.height());
    m_splitter->raise();
    // The page covers the tab strip: only its controls take the mouse.
    maskToControls(this);
}
