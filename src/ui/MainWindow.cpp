#include "MainWindow.h"

#include "BalloonTips.h"
#include "Controls.h"
#include "EditActions.h"
#include "FixedTabBar.h"
#include "PcPage.h"
#include "PhonePage.h"
#include "Pictures.h"
#include "TopBar.h"

#include <QCloseEvent>
#include <QIcon>
#include <QListWidget>
#include <QMouseEvent>
#include <QShortcut>
#include <QTabBar>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QRect tabControlPlace { -2, 0, 802, 536 };
// The controls of both pages start below this line; the tabs end above it.
constexpr int pathRowTop = 28;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"主窗口"_s);
    setWindowTitle(u"DozozaDUr V6.2"_s);
    // The phone picture of the top bar is the program's own face in the task bar too.
    setWindowIcon(QIcon(pictures::phone()));
    resize(designSize);
    move(designPosition);
    setAcceptDrops(true);

    m_tabControl = controls::place(new QWidget(this), u"选择夹1"_s, tabControlPlace);
    m_tabBar = new FixedTabBar(m_tabControl);
    m_tabBar->setObjectName(u"选择夹1标签"_s);
    m_tabBar->addTab(u"   "_s + tr("电脑文件"));
    m_tabBar->addTab(u"   "_s + tr("手机文件"));
    // A drag held over a tab opens its page, so PC rows can be dropped on the phone page.
    m_tabBar->setChangeCurrentOnDrag(true);
    m_tabBar->setAcceptDrops(true);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int page) {
        showPage(page);
        Q_EMIT pageChanged(page);
    });
    // Page controls are placed relative to the control's top-left corner, strip included.
    const QRect pageArea(QPoint(0, 0), m_tabControl->size());
    m_pcPage = new PcPage(m_tabControl, pageArea);
    m_phonePage = new PhonePage(m_tabControl, pageArea);
    // Made last, the bar lies over the tab strip, where the phone picture sits.
    m_topBar = new TopBar(this);
    m_actions = new EditActions(this);
    m_pcPage->addAction(m_actions->showHidden());
    m_actions->bindButtons(
        m_topBar->cutButton(), m_topBar->copyButton(), m_topBar->pasteButton(), m_topBar->deleteButton());
    m_tips = new BalloonTips(this);
    bindPageKeys();
    showPage(pcPage);
    fitToFont();
}

void MainWindow::registerBalloonTips()
{
    const TopBar &bar = *m_topBar;
    m_tips->bindToControl(m_pcPage->desktopButton(), tr("桌面"));
    m_tips->bindToControl(bar.cutButton(), tr("剪切"));
    m_tips->bindToControl(bar.copyButton(), tr("复制"));
    m_tips->bindToControl(bar.pasteButton(), tr("粘贴"));
    m_tips->bindToControl(bar.deleteButton(), tr("删除"));
    m_tips->bindToControl(bar.infoButton(), tr("软件信息"));
    m_tips->bindToControl(bar.connectButton(), tr("连接手机"));
    m_tips->bindToArea(bar.cutButton(), tr("剪切"));
    m_tips->bindToArea(bar.copyButton(), tr("复制"));
    m_tips->bindToArea(bar.pasteButton(), tr("粘贴"));
    m_tips->bindToArea(bar.deleteButton(), tr("删除"));
    m_tips->bindToArea(bar.downloadButton(), tr("下载手机端程序"));
    m_tips->bindToControl(m_phonePage->upButton(), tr("上一级目录"));
    m_tips->bindToControl(m_phonePage->addFavouriteButton(), tr("添加左边目录到收藏夹"));
    m_tips->bindToControl(m_phonePage->favouritesButton(), tr("从收藏夹快速打开手机文件夹"));
    m_tips->bindToControl(m_phonePage->textPicture(), tr("发送文字到电脑"));
    // The download button has no tip of its own; its area tip shows over it.
    bar.downloadButton()->setToolTip(QString());
}

void MainWindow::showConnectionState(bool connected)
{
    m_topBar->showConnectionState(connected);
    m_tips->bindToControl(m_topBar->connectButton(), connected ? tr("断开手机连接") : tr("连接手机"));
}

int MainWindow::currentPage() const
{
    return m_tabBar->currentIndex();
}

void MainWindow::setCurrentPage(int page)
{
    m_tabBar->setCurrentIndex(page);
}

void MainWindow::showPage(int page)
{
    m_pcPage->setVisible(page == pcPage);
    m_phonePage->setVisible(page == phonePage);
    m_tabBar->raise();
    (page == pcPage ? static_cast<QWidget *>(m_pcPage) : m_phonePage)->raise();
}

QTreeView *MainWindow::currentList() const
{
    return currentPage() == phonePage ? m_phonePage->list() : m_pcPage->list();
}

void MainWindow::bindPageKeys()
{
    const auto bind = [this](const QList<QKeySequence> &keys, const std::function<int()> &page) {
        for (const QKeySequence &key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, [this, page] { setCurrentPage(page()); });
    };
    bind({ QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) },
        [this] { return (currentPage() + 1) % controls::tabCount; });
    // Shift+Tab arrives as Backtab.
    bind({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
             QKeySequence(Qt::CTRL | Qt::Key_PageUp) },
        [this] { return (currentPage() + controls::tabCount - 1) % controls::tabCount; });
    bind({ QKeySequence(Qt::ALT | Qt::Key_1) }, [] { return pcPage; });
    bind({ QKeySequence(Qt::ALT | Qt::Key_2) }, [] { return phonePage; });
    // The window has no menu bar to show the keys in: the tabs' tips name them.
    m_tabBar->setTabToolTip(pcPage, u"Alt+1"_s);
    m_tabBar->setTabToolTip(phonePage, u"Alt+2"_s);
}

QTabBar *MainWindow::tabBar() const
{
    return m_tabBar;
}

void MainWindow::fitToFont()
{
    m_room = {};
    m_room.tab = std::max(0, m_tabBar->neededTabWidth() - controls::designTabWidth);
    m_tabBar->setTabWidth(controls::designTabWidth + m_room.tab);
    m_topBar->needRoom(m_room);
    m_room.strip = std::max(m_room.strip, m_tabBar->sizeHint().height() - pathRowTop);
    m_room.pathRow = std::max({ 0, m_pcPage->pathRowRoom(), m_phonePage->pathRowRoom() });
    const QSize smallest = designSize + m_room.windowGrowth();
    setMinimumSize(smallest);
    resize(size().expandedTo(smallest));
    arrangeControls();
}

void MainWindow::arrangeControls()
{
    // Before a pending resize lands the window may still be smaller than allowed.
    const QSize growth = size().expandedTo(minimumSize()) - designSize;
    m_tabControl->setGeometry(tabControlPlace.adjusted(0, 0, growth.width(), growth.height()));
    m_tabBar->setGeometry(QRect(QPoint(2, 0), m_tabBar->sizeHint()));
    m_topBar->arrange(m_room, growth);
    m_pcPage->arrange(m_room, growth);
    m_phonePage->arrange(m_room, growth);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The children already have the new font when the window hears of it.
    if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    arrangeControls();
    QWidget::resizeEvent(event);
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
    if (event->button() == Qt::LeftButton)
        m_phonePage->favouritesList()->hide();
    QWidget::mousePressEvent(event);
}
