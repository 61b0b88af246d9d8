#include "EditActions.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;

EditActions::EditActions(QWidget *window)
    : QObject(window)
{
    m_editMenu = new QMenu(tr("编辑"), window);
    m_editMenu->setObjectName(u"编辑"_s);
    // The Chinese caption names the action whatever language the window shows.
    auto add = [window](QMenu *menu, const char *caption, const QKeySequence &shortcut = {}) {
        QAction *action = menu->addAction(tr(caption));
        action->setObjectName(QString::fromUtf8(caption));
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            window->addAction(action);
        }
        return action;
    };
    m_paste = add(m_editMenu, QT_TR_NOOP("粘贴"), QKeySequence::Paste);
    m_copy = add(m_editMenu, QT_TR_NOOP("复制"), QKeySequence::Copy);
    m_cut = add(m_editMenu, QT_TR_NOOP("剪切"), QKeySequence::Cut);
    m_delete = add(m_editMenu, QT_TR_NOOP("删除"), QKeySequence::Delete);
    m_deleteForGood = new QAction(tr("永久删除"), window);
    m_deleteForGood->setObjectName(u"永久删除"_s);
    m_deleteForGood->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_deleteForGood->setShortcutContext(Qt::WindowShortcut);
    window->addAction(m_deleteForGood);
    m_selectAll = add(m_editMenu, QT_TR_NOOP("全选"), QKeySequence::SelectAll);
    m_thumbnails = add(m_editMenu, QT_TR_NOOP("缩略图"));
    m_rename = add(m_editMenu, QT_TR_NOOP("文件更名"), QKeySequence(Qt::Key_F2));
    m_newFolder = add(m_editMenu, QT_TR_NOOP("新建文件夹"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    m_refresh = add(m_editMenu, QT_TR_NOOP("刷新显示"), QKeySequence(Qt::Key_F5));
    m_locate = add(m_editMenu, QT_TR_NOOP("定位目录"));
    // Shown once a right click in the phone list offers it.
    m_thumbnails->setVisible(false);

    // The way the list of the page showing shows its rows: the keys of the desktop's
    // file managers.
    m_editMenu->addSeparator();
    QMenu *view = m_editMenu->addMenu(tr("查看"));
    view->setObjectName(u"查看"_s);
    m_listMode = add(view, QT_TR_NOOP("列表"), QKeySequence(Qt::CTRL | Qt::Key_1));
    m_detailsMode = add(view, QT_TR_NOOP("详细信息"), QKeySequence(Qt::CTRL | Qt::Key_2));
    auto *modes = new QActionGroup(this);
    for (QAction *mode : { m_listMode, m_detailsMode }) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    m_listMode->setChecked(true);
    view->addSeparator();
    m_showHidden = view->addAction(tr("显示隐藏文件"));
    m_showHidden->setObjectName(u"显示隐藏文件"_s);
    m_showHidden->setCheckable(true);
    m_showHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_showHidden->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Hidden over the phone list for that pop-up only: a hidden action's key is dead.
    connect(m_editMenu, &QMenu::aboutToHide, m_showHidden, [this] { m_showHidden->setVisible(true); });
    // Nothing is pending before the first copy or cut.
    m_paste->setEnabled(false);

    m_favouritesMenu = new QMenu(tr("收藏菜单"), window);
    m_favouritesMenu->setObjectName(u"收藏菜单"_s);
    m_deleteFavourite = add(m_favouritesMenu, QT_TR_NOOP("删除收藏"));
}

void EditActions::bindButtons(QToolButton *cut, QToolButton *copy, QToolButton *paste, QToolButton *remove)
{
    const std::pair<QToolButton *, QAction *> shared[]
        = { { cut, m_cut }, { copy, m_copy }, { paste, m_paste }, { remove, m_delete } };
    // The picture belongs to the action: a button takes its icon from its action again
    // whenever the action changes, so a picture set on the button alone would be lost.
    for (const auto &[button, action] : shared) {
        action->setIcon(button->icon());
        button->setDefaultAction(action);
    }
}

void EditActions::showSelection(bool anySelected)
{
    for (QAction *action : { m_copy, m_cut, m_delete, m_deleteForGood })
        action->setEnabled(anySelected);
}

void EditActions::setPasteEnabled(bool enabled)
{
    m_paste->setEnabled(enabled);
}

void EditActions::popUp(List list, const QPoint &globalPosition, bool pastePending)
{
    // The states are set before the menu shows, so they hold for this pop-up already.
    if (list == List::phone) {
        m_paste->setEnabled(pastePending);
        m_thumbnails->setVisible(true);
    }
    m_showHidden->setVisible(list == List::pc);
    m_editMenu->popup(globalPosition);
}

void EditActions::showListMode(filelist::Mode mode)
{
    (mode == filelist::Mode::details ? m_detailsMode : m_listMode)->setChecked(true);
}
