#include "MainWindow.h"

#include "BalloonTips.h"
#include "Pictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize windowSize { 810, 559 };
constexpr QPoint windowPosition { 50, 50 };
constexpr QSize iconSize { 16, 16 };

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

template<typename Widget> Widget *place(Widget *widget, const QString &designName, QRect geometry)
{
    widget->setObjectName(designName);
    widget->setGeometry(geometry);
    return widget;
}

QToolButton *imageButton(QWidget *parent, const QString &designName, QRect geometry, const QPixmap &picture)
{
    auto *button = place(new QToolButton(parent), designName, geometry);
    button->setAutoRaise(true);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    return button;
}

QLabel *pictureBox(QWidget *parent, const QString &designName, QRect geometry, const QPixmap &picture)
{
    auto *label = place(new QLabel(parent), designName, geometry);
    label->setPixmap(picture);
    return label;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QListView *reportList(QWidget *parent, const QString &designName, QRect geometry, QStandardItemModel *model)
{
    auto *list = place(new QListView(parent), designName, geometry);
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setIconSize(iconSize);
    list->setUniformItemSizes(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

// Tabs of one fixed width: the phone picture of the top bar sits at a fixed place in
// the second tab's leading blanks, whatever font the desktop uses.
class FixedTabBar final : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override { return { tabWidth, QTabBar::tabSizeHint(index).height() }; }

private:
    static constexpr int tabWidth = 90;
};

// A page covers the whole tab control; its mask is the area of its controls (hidden
// ones included, since they may show later) so the tab strip stays clickable.
void maskPage(QWidget *page)
{
    QRegion region;
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        region += child->geometry();
    page->setMask(region);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"主窗口"_s);
    setWindowTitle(u"DozozaDUr V6.2"_s);
    setFixedSize(windowSize);
    move(windowPosition);
    setAcceptDrops(true);

    buildTabControl();
    buildPcPage();
    buildPhonePage();
    buildTopBar();
    buildMenus();
    tips = new BalloonTips(this);
    maskPage(pcPageWidget);
    maskPage(phonePageWidget);
    showPage(pcPage);
}

void MainWindow::buildTopBar()
{
    phonePicture = pictureBox(this, u"图片框2"_s, { 96, 3, 16, 16 }, pictures::phone());
    connectionHint = place(
        new QLabel(u"请将手机连接WIFI,并打开手机端程序,点击连接"_s, this), u"连接提示标签"_s, { 184, 4, 272, 16 });
    setTextColour(connectionHint, red);
    connectionHint->installEventFilter(this);
    cutButton = imageButton(this, u"剪切按钮"_s, { 526, 3, 16, 16 }, pictures::cut());
    copyButton = imageButton(this, u"复制按钮"_s, { 554, 3, 16, 16 }, pictures::copy());
    pasteButton = imageButton(this, u"粘贴按钮"_s, { 582, 3, 16, 16 }, pictures::paste());
    deleteButton = imageButton(this, u"删除按钮"_s, { 610, 3, 16, 16 }, pictures::remove());
    downloadButton = imageButton(this, u"下载按钮"_s, { 666, 3, 16, 16 }, pictures::download());
    infoButton = imageButton(this, u"信息按钮"_s, { 698, 3, 16, 16 }, pictures::info());
    connectButton = imageButton(this, u"连接按钮"_s, { 732, 3, 16, 16 }, pictures::disconnected());
    statusLabel = place(new QLabel(u"已断开"_s, this), u"标签1"_s, { 749, 3, 49, 16 });
    setTextColour(statusLabel, blue);
}

void MainWindow::buildTabControl()
{
    tabControl = place(new QWidget(this), u"选择夹1"_s, { -2, 0, 802, 536 });
    tabBar = new FixedTabBar(tabControl);
    tabBar->setObjectName(u"选择夹1标签"_s);
    tabBar->addTab(u"   电脑文件"_s);
    tabBar->addTab(u"   手机文件"_s);
    tabBar->setGeometry(QRect(QPoint(2, 0), tabBar->sizeHint()));
    tabBar->installEventFilter(this);
    connect(tabBar, &QTabBar::currentChanged, this, [this](int page) {
        showPage(page);
        Q_EMIT pageChanged(page);
    });

    // Page controls are placed relative to the control's top-left corner, strip included.
    const QRect pageArea(QPoint(0, 0), tabControl->size());
    pcPageWidget = place(new QWidget(tabControl), u"电脑文件页"_s, pageArea);
    phonePageWidget = place(new QWidget(tabControl), u"手机文件页"_s, pageArea);
}

void MainWindow::buildPcPage()
{
    QWidget *page = pcPageWidget;
    driveBox = place(new QComboBox(page), u"驱动器框1"_s, { 9, 28, 136, 20 });
    folderTree = place(new QTreeView(page), u"目录框1"_s, { 8, 50, 136, 478 });
    folderTree->setHeaderHidden(true);
    pcPathBox = place(new QLineEdit(page), u"电脑目录"_s, { 145, 28, 649, 20 });
    pcPathBox->setReadOnly(true);
    pcModel = new QStandardItemModel(this);
    pcModel->setHorizontalHeaderLabels({ u"file list"_s });
    pcList = reportList(page, u"超级列表框1"_s, { 145, 50, 649, 478 }, pcModel);
    desktopButton = imageButton(page, u"桌面按钮"_s, { 497, 4, 16, 16 }, pictures::desktop());
}

void MainWindow::buildPhonePage()
{
    QWidget *page = phonePageWidget;
    phonePastePicture = pictureBox(page, u"粘贴按钮1"_s, { 8, 8, 16, 16 }, pictures::paste());
    phonePathBox = place(new QLineEdit(page), u"手机目录"_s, { 11, 29, 655, 24 });
    upButton = imageButton(page, u"按钮1"_s, { 672, 28, 64, 24 }, pictures::up());
    addFavouriteButton = imageButton(page, u"添加收藏按钮"_s, { 743, 28, 21, 24 }, pictures::addFavourite());
    favouritesButton = imageButton(page, u"收藏夹按钮"_s, { 769, 28, 21, 24 }, pictures::favourites());
    phoneModel = new QStandardItemModel(this);
    phoneList = reportList(page, u"超级列表框2"_s, { 11, 57, 783, 471 }, phoneModel);
    phoneList->setEditTriggers(QAbstractItemView::EditKeyPressed);
    favouritesList = place(new QListWidget(page), u"列表框1"_s, { 673, 53, 120, 267 });
    favouritesList->setContextMenuPolicy(Qt::CustomContextMenu);
    favouritesList->hide();
    textPicture = pictureBox(page, u"发文字"_s, { 499, 3, 16, 16 }, pictures::notePad());
    textPicture->installEventFilter(this);
}

void MainWindow::buildMenus()
{
    editMenu = new QMenu(u"编辑"_s, this);
    editMenu->setObjectName(u"编辑"_s);
    auto add = [this](QMenu *menu, const QString &text, QKeySequence shortcut = {}) {
        QAction *action = menu->addAction(text);
        action->setObjectName(text);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        return action;
    };
    pasteAction = add(editMenu, u"粘贴"_s, QKeySequence::Paste);
    copyAction = add(editMenu, u"复制"_s, QKeySequence::Copy);
    cutAction = add(editMenu, u"剪切"_s, QKeySequence::Cut);
    deleteAction = add(editMenu, u"删除"_s, QKeySequence::Delete);
    selectAllAction = add(editMenu, u"全选"_s, QKeySequence::SelectAll);
    thumbnailAction = add(editMenu, u"缩略图"_s);
    renameAction = add(editMenu, u"文件更名"_s, QKeySequence(Qt::Key_F2));
    newFolderAction = add(editMenu, u"新建文件夹"_s);
    refreshAction = add(editMenu, u"刷新显示"_s, QKeySequence::Refresh);
    locateAction = add(editMenu, u"定位目录"_s);
    // Shown once a right click in the phone list offers them.
    thumbnailAction->setVisible(false);
    renameAction->setVisible(false);

    favouritesMenu = new QMenu(u"收藏菜单"_s, this);
    favouritesMenu->setObjectName(u"收藏菜单"_s);
    deleteFavouriteAction = add(favouritesMenu, u"删除收藏"_s);

    // A toolbar button and its menu item are the same action: they can never disagree.
    const std::pair<QToolButton *, QAction *> shared[] = { { cutButton, cutAction }, { copyButton, copyAction },
        { pasteButton, pasteAction }, { deleteButton, deleteAction } };
    // The picture belongs to the action: a button takes its icon from its action again
    // whenever the action changes, so a picture set on the button alone would be lost.
    for (const auto &[button, action] : shared) {
        action->setIcon(button->icon());
        button->setDefaultAction(action);
    }
}

void MainWindow::registerBalloonTips()
{
    tips->bindToControl(desktopButton, u"桌面"_s);
    tips->bindToControl(cutButton, u"剪切"_s);
    tips->bindToControl(copyButton, u"复制"_s);
    tips->bindToControl(pasteButton, u"粘贴"_s);
    tips->bindToControl(deleteButton, u"删除"_s);
    tips->bindToControl(infoButton, u"软件信息"_s);
    tips->bindToControl(connectButton, u"连接手机"_s);
    tips->bindToArea(cutButton, u"剪切"_s);
    tips->bindToArea(copyButton, u"复制"_s);
    tips->bindToArea(pasteButton, u"粘贴"_s);
    tips->bindToArea(deleteButton, u"删除"_s);
    tips->bindToArea(downloadButton, u"下载手机端程序"_s);
    tips->bindToControl(addFavouriteButton, u"添加左边目录到收藏夹"_s);
    tips->bindToControl(favouritesButton, u"从收藏夹快速打开手机文件夹"_s);
    tips->bindToControl(textPicture, u"发送文字到电脑"_s);
    // The download button has no tip of its own; its area tip shows over it.
    downloadButton->setToolTip(QString());
}

void MainWindow::showConnectionState(bool connected)
{
    statusLabel->setText(connected ? u"已连接"_s : u"已断开"_s);
    setTextColour(statusLabel, connected ? red : blue);
    connectButton->setIcon(connected ? pictures::connected() : pictures::disconnected());
    tips->bindToControl(connectButton, connected ? u"断开手机连接"_s : u"连接手机"_s);
}

int MainWindow::currentPage() const
{
    return tabBar->currentIndex();
}

void MainWindow::showPage(int page)
{
    pcPageWidget->setVisible(page == pcPage);
    phonePageWidget->setVisible(page == phonePage);
    tabBar->raise();
    (page == pcPage ? pcPageWidget : phonePageWidget)->raise();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing is never refused; the shutdown sequence runs once.
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closing();
    }
    event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    favouritesList->hide();
    QWidget::mousePressEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == textPicture)
            Q_EMIT textPictureClicked();
        else if (watched == connectionHint)
            Q_EMIT connectionHintClicked();
    }
    return QWidget::eventFilter(watched, event);
}
