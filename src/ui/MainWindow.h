#pragma once

#include "Controls.h"

#include <QWidget>

class BalloonTips;
class EditActions;
class FixedTabBar;
class PcPage;
class PhonePage;
class QTabBar;
class QTreeView;
class TopBar;

// The one main window: the top bar, the tab control with its two pages, the shared edit
// commands and the balloon tips. It holds no behaviour of the subsystems; each of them
// works on its own page and connects to the signals.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pcPage = 0;
    static constexpr int phonePage = 1;
    static constexpr QSize designSize { 810, 559 };
    // From the screen's top left corner.
    static constexpr QPoint designPosition { 50, 50 };

    explicit MainWindow(QWidget *parent = nullptr);

    // Status label, button picture and tip follow the connection state.
    void showConnectionState(bool connected);
    void registerBalloonTips();

    int currentPage() const;
    void setCurrentPage(int page);
    // The file list of the page showing.
    QTreeView *currentList() const;

    TopBar &topBar() const { return *m_topBar; }
    PcPage &pc() const { return *m_pcPage; }
    PhonePage &phone() const { return *m_phonePage; }
    EditActions &actions() const { return *m_actions; }
    BalloonTips &tips() const { return *m_tips; }
    QTabBar *tabBar() const;

Q_SIGNALS:
    void closing();
    void pageChanged(int page);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showPage(int page);
    // Ctrl+Tab and Ctrl+PgDn go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp to the one
    // before, Alt+1 and Alt+2 to the page of that number.
    void bindPageKeys();
    // Finds the room the captions need at the window's font; the smallest window
    // grows by it.
    void fitToFont();
    void arrangeControls();

    controls::CaptionRoom m_room;
    QWidget *m_tabControl; // 选择夹1
    FixedTabBar *m_tabBar;
    PcPage *m_pcPage;
    PhonePage *m_phonePage;
    TopBar *m_topBar;
    EditActions *m_actions;
    BalloonTips *m_tips;
    bool m_closed = false;
};
