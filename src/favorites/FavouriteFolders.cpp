#include "FavouriteFolders.h"

#include "FavouriteEntries.h"
#include "browse/PhonePane.h"
#include "prompt/Prompter.h"
#include "session/ConnectionManager.h"
#include "settings/Settings.h"
#include "state/FavouritesState.h"
#include "state/PhoneFolderState.h"
#include "ui/EditActions.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView section = u"收藏手机端目录";
// The key favourites are stored under until a listing has named the phone.
constexpr QStringView keyBeforeAnyListing = u"eq43111644";
// The store has no escaping: such a favourite would read back as another one.
constexpr const char *unstorableText = QT_TRANSLATE_NOOP("FavouriteFolders", "收藏的名称和目录不能含有\";\"、\"|*|\"或GBK以外的字符!");
constexpr const char *notWrittenText = QT_TRANSLATE_NOOP("FavouriteFolders", "收藏夹无法写入set.ini!");

// Alt+Down drops a list down, as it does for a combo box; no edit command uses it.
const QKeySequence openListKeys(Qt::ALT | Qt::Key_Down);

bool isListKey(const QKeyEvent *key)
{
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

FavouriteFolders::FavouriteFolders(FavouritesState &state, const PhoneFolderState &phoneFolder, Settings &settings,
    PhonePage &page, EditActions &actions, PhonePane &pane, ConnectionManager &connection, Prompter &prompter,
    QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_phoneFolder(phoneFolder)
    , m_settings(settings)
    , m_page(page)
    , m_actions(actions)
    , m_pane(pane)
    , m_connection(connection)
    , m_prompter(prompter)
{
    QListWidget *list = m_page.favouritesList();
    // The item under the mouse is the selected one, so a click or the menu acts on it.
    list->setMouseTracking(true);
    connect(list, &QListWidget::itemEntered, list, [list](QListWidgetItem *item) { list->setCurrentItem(item); });
    connect(list, &QListWidget::itemClicked, this, &FavouriteFolders::openSelected);
    // The menu comes with the right button's press, over an item or not.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    connect(m_actions.deleteFavourite(), &QAction::triggered, this, &FavouriteFolders::deleteSelected);
    connect(m_page.favouritesButton(), &QToolButton::clicked, this, &FavouriteFolders::showOrHide);
    connect(m_page.addFavouriteButton(), &QToolButton::clicked, this, &FavouriteFolders::addCurrentFolder);
    // Only while the phone page shows: a shortcut of a hidden widget does not fire.
    auto *openList = new QShortcut(openListKeys, &m_page);
    openList->setContext(Qt::WindowShortcut);
    connect(openList, &QShortcut::activated, this, &FavouriteFolders::openByKeyboard);
}

QString FavouriteFolders::currentKey() const
{
    return m_phoneFolder.currentPhoneKey.isEmpty() ? keyBeforeAnyListing.toString() : m_phoneFolder.currentPhoneKey;
}

int FavouriteFolders::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_page.favouritesList()->selectedItems();
    return selected.isEmpty() ? -1 : m_page.favouritesList()->row(selected.first());
}

void FavouriteFolders::showOrHide()
{
    if (!m_connection.connected()) {
        m_prompter.inform(tr("已经断开连接!"));
        return;
    }
    QListWidget *list = m_page.favouritesList();
    if (!list->isHidden()) {
        list->hide();
        return;
    }
    list->show();
    list->clear();
    m_listedKey = currentKey();
    m_state.favouritePaths.clear();
    for (const favourites::Favourite &favourite :
        favourites::parseEntries(m_settings.readSetting(section, m_listedKey))) {
        list->addItem(favourite.name);
        m_state.favouritePaths.append(favourite.path);
    }
    if (list->count() == 0)
        list->hide();
}

void FavouriteFolders::addCurrentFolder()
{
    // The folder and the phone are taken now: the phone may send another listing while
    // the name is being typed. Before any listing the path box's folder is the one meant.
    const QString path = m_pane.shownFolder();
    if (path.isEmpty())
        return;
    const QString key = currentKey();
    if (!favourites::storable(path)) {
        m_prompter.inform(tr(unstorableText));
        return;
    }
    m_prompter.askText(
        tr("收藏目录名"), tr("请给收藏的目录输入一个名称"), QString(), [this, path, key](std::optional<QString> name) {
            if (!name || name->isEmpty()) {
                m_prompter.inform(tr("没有输入目录名不能收藏!"));
                return;
            }
            if (!favourites::storable(*name)) {
                m_prompter.inform(tr(unstorableText));
                return;
            }
            const favourites::Favourite added { *name, path };
            if (!m_settings.updateSetting(
                    section, key, [&added](const QString &stored) { return favourites::appendEntry(stored, added); })) {
                m_prompter.inform(tr(notWrittenText));
                return;
            }
            showOrHide();
        });
}

void FavouriteFolders::openSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString path = m_state.favouritePaths.value(row);
    m_page.favouritesList()->hide();
    if (m_pane.folder() != path)
        m_pane.goTo(path);
}

void FavouriteFolders::deleteSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QListWidget *list = m_page.favouritesList();
    const favourites::Favourite favourite { list->item(row)->text(), m_state.favouritePaths.value(row) };
    const bool written = m_settings.updateSetting(section, m_listedKey, [&favourite](const QString &stored) {
        return stored.isEmpty() ? std::nullopt : std::optional(favourites::removeEntry(stored, favourite));
    });
    if (!written) {
        m_prompter.inform(tr(notWrittenText));
        return;
    }
    m_state.favouritePaths.removeAt(row);
    delete list->takeItem(row);
    list->hide();
}

void FavouriteFolders::openByKeyboard()
{
    QListWidget *list = m_page.favouritesList();
    if (list->isHidden())
        showOrHide();
    if (list->isHidden())
        return;
    list->setFocus(Qt::ShortcutFocusReason);
    if (selectedRow() < 0)
        list->setCurrentRow(0);
}

bool FavouriteFolders::eventFilter(QObject *watched, QEvent *event)
{
    QListWidget *list = m_page.favouritesList();
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            m_actions.favouritesMenu()->popup(mouse->globalPosition().toPoint());
        return QObject::eventFilter(watched, event);
    }
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched != list || !keyEvent || !isListKey(static_cast<QKeyEvent *>(event)))
        return QObject::eventFilter(watched, event);
    // Delete is also the window's shortcut for deleting phone files: inside the list it
    // must reach the list instead.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Delete:
        deleteSelected();
        break;
    case Qt::Key_Escape:
        list->hide();
        break;
    default:
        openSelected();
        break;
    }
    // The keyboard goes back to where the list was opened from.
    if (list->isHidden())
        m_page.rowView()->setFocus(Qt::OtherFocusReason);
    return true;
}
