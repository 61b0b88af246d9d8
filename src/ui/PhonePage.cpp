/*
 * Builds the phone page and keeps the row list and the picture grid as two views in the same
 * place, with only one of them showing at a time. The constructor places each control at its
 * designed spot and records in m_arrangement which row and edges each one follows. It then sets
 * the grid's starting picture size and masks the page to its controls. arrange later resizes the
 * page by the window's growth and reapplies that record. rowView picks whichever view is showing,
 * and an event filter turns left presses on the text label into a signal.
 */
#include "PhonePage.h"

#include "Controls.h"
#include "FileList.h"
#include "Pictures.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace controls;

namespace {
// Used both to place the box and, in pathRowRoom, as the designed height that the needed height is
// measured against.
constexpr QRect pathBoxPlace { 11, 29, 655, 24 };
// The list and the grid share this rectangle, so switching views swaps one for the other in place.
constexpr QRect listPlace { 11, 57, 783, 471 };
// Around a picture in its cell, and between the picture and its name.
constexpr int cellMargin = 8;

// A kept picture comes as large as it was kept: the cell shows it within the grid's
// picture size, as it shows a type's icon.
class PictureCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option first, so the size set here overrides whatever it chose for
    // the item's own picture.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // If the option carries no item view, the cast yields null and the base size stays.
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option->widget))
            option->decorationSize = view->iconSize();
        // A selected cell shows as one, picture and all, not by its name alone.
        option->showDecorationSelected = true;
    }
};

// The grid starts hidden, so the list shows first; picturesShown reads exactly this hidden flag.
QListView *makeGrid(QWidget *page)
{
    auto *grid = place(new QListView(page), u"图片网格"_s, listPlace);
    grid->setViewMode(QListView::IconMode);
    // Cells stand in rows as wide as the grid, and flow again when it is resized.
    grid->setMovement(QListView::Static);
    grid->setResizeMode(QListView::Adjust);
    grid->setUniformItemSizes(true);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideMiddle);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Right clicks emit customContextMenuRequested instead of opening a menu of the view's own.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setDragEnabled(true);
    // Rows can be dragged out of the grid, but nothing is dropped on it and the cells cannot be
    // rearranged.
    grid->setDragDropMode(QAbstractItemView::DragOnly);
    grid->setItemDelegate(new PictureCellDelegate(grid));
    grid->hide();
    return grid;
}

// With the action as default action, the button takes its icon, text, tip and checked state from
// it, and a click triggers it.
QToolButton *viewButton(QWidget *page, QAction *action, const QString &designName, QRect geometry)
{
    auto *button = place(new QToolButton(page), designName, geometry);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(iconSize);
    return button;
}
} // namespace

PhonePage::PhonePage(QWidget *tabControl, QRect area)
    : QWidget(tabControl)
    , m_designSize(area.size())
{
    place(this, u"手机文件页"_s, area);
    m_pastePicture = pictureBox(this, u"粘贴按钮1"_s, { 8, 8, 16, 16 }, pictures::paste());
    m_pathBox = place(new QLineEdit(this), u"手机目录"_s, pathBoxPlace);
    m_upButton = imageButton(this, u"按钮1"_s, { 672, 28, 64, 24 }, pictures::up());
    m_addFavouriteButton = imageButton(this, u"添加收藏按钮"_s, { 743, 28, 21, 24 }, pictures::addFavourite());
    m_favouritesButton = imageButton(this, u"收藏夹按钮"_s, { 769, 28, 21, 24 }, pictures::favourites());
    m_list = filelist::make(this, u"超级列表框2"_s, listPlace);
    m_grid = makeGrid(this);
    m_favouritesList = place(new QListWidget(this), u"列表框1"_s, { 673, 53, 120, 267 });
    m_favouritesList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The favourites list stays hidden until shown; MainWindow hides it again on any left press on
    // the window.
    m_favouritesList->hide();
    m_textPicture = pictureBox(this, u"发文字"_s, { 499, 3, 16, 16 }, pictures::notePad());
    // A QLabel has no click signal, so eventFilter watches it for presses.
    m_textPicture->installEventFilter(this);
    // The theme's grid icon is used when the theme has one; otherwise the style's contents-view
    // icon is used.
    m_pictureViewAction = new QAction(
        QIcon::fromTheme(u"view-grid-symbolic"_s, style()->standardIcon(QStyle::SP_FileDialogContentsView)), tr("图片"),
        this);
    m_pictureViewAction->setCheckable(true);
    m_pictureViewAction->setToolTip(tr("以图片显示手机文件夹(Ctrl+加号、Ctrl+减号改变图片大小)"));
    QToolButton *pictureViewButton = viewButton(this, m_pictureViewAction, u"图片视图按钮"_s, { 480, 3, 16, 16 });
    // The favourites drop down under their buttons, as tall as designed.
    m_arrangement = {
        { m_pastePicture, Row::strip, Qt::LeftEdge },
        { m_pathBox, Row::pathRow, Qt::LeftEdge | Qt::RightEdge },
        { m_upButton, Row::pathRow, Qt::RightEdge },
        { m_addFavouriteButton, Row::pathRow, Qt::RightEdge },
        { m_favouritesButton, Row::pathRow, Qt::RightEdge },
        { m_list, Row::body, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge },
        { m_grid, Row::body, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge },
        { m_favouritesList, Row::body, Qt::RightEdge },
        { m_textPicture, Row::strip, Qt::RightEdge },
        { pictureViewButton, Row::strip, Qt::RightEdge },
    };
    // Gives the hidden grid its icon and cell sizes from the start, so the first switch to
    // pictures needs no extra step.
    setPictureSize(defaultPictureSize);
    // The page covers the tab strip: only its controls take the mouse.
    maskToControls(this);
}

// For example, a box needing 28 pixels at the current font gives 28 - 24 = 4. The result is
// negative when the font is smaller; MainWindow clamps it with 0.
int PhonePage::pathRowRoom() const
{
    return oneLineBoxHeight(m_pathBox) - pathBoxPlace.height();
}

void PhonePage::arrange(const CaptionRoom &room, QSize growth)
{
    resize(m_designSize + growth);
    m_arrangement.apply(room, growth);
    // The controls have moved, so the mask is rebuilt to cover their new places.
    maskToControls(this);
}

void PhonePage::showPictures(bool pictures)
{
    // Taken before the switch, because rowView answers by which view is visible.
    QAbstractItemView *before = rowView();
    m_grid->setVisible(pictures);
    m_list->setVisible(!pictures);
    // The keyboard stays with the rows.
    if (before->hasFocus())
        rowView()->setFocus(Qt::OtherFocusReason);
    // Brings the current row into sight in the view now showing.
    if (const QModelIndex current = rowView()->currentIndex(); current.isValid())
        rowView()->scrollTo(current);
}

bool PhonePage::picturesShown() const
{
    // isHidden rather than isVisible, so the answer holds even while the page itself is hidden
    // behind the PC page.
    return !m_grid->isHidden();
}

QAbstractItemView *PhonePage::rowView() const
{
    return picturesShown() ? static_cast<QAbstractItemView *>(m_grid) : m_list;
}

void PhonePage::setPictureSize(int size)
{
    // Out-of-range steps stay at the ends: 5 gives 2 and -1 gives 0.
    m_pictureSize = std::clamp(size, 0, int(std::size(pictureSizes)) - 1);
    const QSize picture = pictureSizes[m_pictureSize];
    m_grid->setIconSize(picture);
    // Each cell holds the picture, a margin on every side, and a line for the name. For example,
    // size 1 (128x96) with a 13-pixel font gives cells of 144x125.
    m_grid->setGridSize(picture + QSize(2 * cellMargin, 2 * cellMargin + m_grid->fontMetrics().height()));
}

bool PhonePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textPicture && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Q_EMIT textPictureClicked();
    // The base call still runs, so the label receives the press as usual.
    return QWidget::eventFilter(watched, event);
}
