#pragma once

#include <QWidget>

class BalloonTips;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QStandardItemModel;
class QTabBar;
class QToolButton;
class QTreeView;

// The one main window: every control at its designed place with its design name as
// objectName(), the two pop-up menus built from actions shared with the toolbar buttons,
// and the balloon tips. It holds no behaviour of the subsystems; they reach their
// controls through the accessors and connect to the signals.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pcPage = 0;
    static constexpr int phonePage = 1;

    explicit MainWindow(QWidget *parent = nullptr);

    // Status label, button picture and tip follow the connection state.
    void showConnectionState(bool connected);
    void registerBalloonTips();

    // Top bar.
    QLabel *phonePicture; // 图片框2
    QLabel *connectionHint; // 连接提示标签
    QToolButton *cutButton; // 剪切按钮
    QToolButton *copyButton; // 复制按钮
    QToolButton *pasteButton; // 粘贴按钮
    QToolButton *deleteButton; // 删除按钮
    QToolButton *downloadButton;
    QToolButton *infoButton;
    QToolButton *connectButton;
    QLabel *statusLabel; // 标签1

    // Tab control and pages.
    QWidget *tabControl; // 选择夹1
    QTabBar *tabBar;
    QWidget *pcPageWidget;
    QWidget *phonePageWidget;

    // PC page.
    QComboBox *driveBox; // 驱动器框1
    QTreeView *folderTree; // 目录框1
    QLineEdit *pcPathBox; // 电脑目录
    QListView *pcList; // 超级列表框1
    QStandardItemModel *pcModel;
    QToolButton *desktopButton;

    // Phone page.
    QLabel *phonePastePicture; // 粘贴按钮1, decoration
    QLineEdit *phonePathBox; // 手机目录
    QToolButton *upButton; // 按钮1
    QToolButton *addFavouriteButton;
    QToolButton *favouritesButton;
    QListWidget *favouritesList; // 列表框1
    QListView *phoneList; // 超级列表框2
    QStandardItemModel *phoneModel;
    QLabel *textPicture; // 发文字

    // The "编辑" menu and the actions its items and the toolbar buttons share.
    QMenu *editMenu;
    QAction *pasteAction;
    QAction *copyAction;
    QAction *cutAction;
    QAction *deleteAction;
    QAction *selectAllAction;
    QAction *thumbnailAction;
    QAction *renameAction;
    QAction *newFolderAction;
    QAction *refreshAction;
    QAction *locateAction;
    // The "收藏菜单" menu.
    QMenu *favouritesMenu;
    QAction *deleteFavouriteAction;

    BalloonTips *tips;

    int currentPage() const;

Q_SIGNALS:
    void closing();
    void pageChanged(int page);
    void textPictureClicked();
    void connectionHintClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar();
    void buildTabControl();
    void buildPcPage();
    void buildPhonePage();
    void buildMenus();
    void showPage(int page);

    bool m_closed = false;
};
