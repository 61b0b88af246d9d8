#include "PhonePane.h"

#include "ListKeys.h"
#include "PhoneFolderModel.h"
#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "session/ConnectionManager.h"
#include "session/Phone.h"
#include "state/Clipboard.h"
#include "state/PhoneFolderState.h"
#include "ui/ChangeFolderDialog.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
// A folder path ends in "/": what the user enters becomes one.
QString asFolder(const QString &phonePath)
{
    return phonePath.isEmpty() || phonePath.endsWith(u'/') ? phonePath : phonePath + u'/';
}
} // namespace

PhonePane::PhonePane(PhoneFolderState &state, PhoneFolderModel &model, PhonePage &page, EditActions &actions,
    ConnectionManager &connection, const Clipboard &clipboard, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_model(model)
    , m_page(page)
    , m_actions(actions)
    , m_connection(connection)
    , m_clipboard(clipboard)
    , m_prompter(prompter)
{
    QTreeView *list = m_page.list();
    list->setModel(&m_model);
    filelist::setMode(list, filelist::Mode::list);
    // The rows stand as the phone listed them until a click on a column's header sorts.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    // The grid shows the same rows with the same selection: whatever acts on the list's
    // selection acts on what is selected in the grid.
    QListView *grid = m_page.grid();
    grid->setModel(&m_model);
    grid->setSelectionModel(list->selectionModel());
    // Double clicks land anywhere in a view, blank space included, and presses are seen
    // before the view acts on them.
    for (QAbstractItemView *view : { static_cast<QAbstractItemView *>(list), static_cast<QAbstractItemView *>(grid) }) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        listkeys::bindOpenAndUp(
            view, this, [this] { openRow(); }, [this] { goUp(); });
    }
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PhonePane::updateEditStates);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &PhonePane::updateEditStates);
    connect(m_page.upButton(), &QToolButton::clicked, this, [this] { goUp(); });

    // What the user types is only a request in the making: Enter sends it, and the box
    // shows the folder listed again once the editing ends (Enter, Escape or leaving it).
    QLineEdit *box = m_page.pathBox();
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, this, &PhonePane::openTypedFolder);
    connect(box, &QLineEdit::editingFinished, this, &PhonePane::showListedFolder);
    listkeys::bindPathBoxFocus(&m_page, box);
}

QString PhonePane::folder() const
{
    return m_model.listedFolder();
}

QString PhonePane::shownFolder() const
{
    const QString listed = folder();
    return listed.isEmpty() ? asFolder(m_page.pathBox()->text().trimmed()) : listed;
}

void PhonePane::refresh(std::function<void()> shown)
{
    // A refresh already waiting its turn will show the folder as it is by then: changes
    // the phone reports in a burst do not pile up requests.
    Phone *phone = m_connection.phone();
    if (!shown && phone && phone->waitsToBeSent(this, msg::expandDirRequest(folder())))
        return;
    requestListing(folder(), std::move(shown));
}

bool PhonePane::requestListing(const QString &phoneFolder, std::function<void()> shown)
{
    Phone *phone = m_connection.phone();
    return phone
        && phone->askListing(this, phoneFolder, [this, shown = std::move(shown)](const msg::DirectoryListing &listing) {
               showListing(listing);
               if (shown)
                   shown();
           });
}

void PhonePane::navigate(const QString &phonePath)
{
    Q_EMIT folderLeft();
    // A request that did not go out is answered by no listing.
    if (requestListing(phonePath))
        m_model.setRequestedFolder(asFolder(phonePath));
}

void PhonePane::showListedFolder()
{
    QLineEdit *box = m_page.pathBox();
    if (box->text() != folder())
        box->setText(folder());
}

void PhonePane::openRow()
{
    const int current = filelist::currentRow(*m_page.list());
    // A picture already here needs no phone.
    if (m_page.picturesShown() && current >= m_model.folderCount() && !m_model.picture(current).isNull()) {
        Q_EMIT pictureOpened(current);
        return;
    }
    if (!m_connection.guard())
        return;
    if (current >= m_model.folderCount()) {
        m_actions.rename()->trigger();
        return;
    }
    if (current >= 0 && m_model.row(current).unreadable()) {
        m_prompter.inform(unreadableNameNotice(m_model.row(current).name));
        return;
    }
    // One busy pointer however many requests are pending: the listing restores it once.
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    navigate(folder() + (current >= 0 ? m_model.row(current).name : QString()));
}

void PhonePane::openTypedFolder()
{
    const QString typed = asFolder(m_page.pathBox()->text());
    if (m_connection.guard())
        navigate(typed);
}

void PhonePane::openStartFolder()
{
    // Asked for as any move is, so an empty start folder still shows where it is.
    if (folder().isEmpty() && m_model.requestedFolder().isEmpty())
        navigate(startFolder.toString());
}

QString PhonePane::parentFolder(const QString &phoneFolder)
{
    return phoneFolder.isEmpty() ? QString() : msg::phoneParent(QStringView(phoneFolder).chopped(1));
}

bool PhonePane::goUp()
{
    return goUpFrom(folder(), {});
}

bool PhonePane::goUpFrom(const QString &phoneFolder, std::function<void()> afterQuestion)
{
    if (!m_connection.guard(std::move(afterQuestion)))
        return false;
    navigate(parentFolder(phoneFolder));
    m_page.favouritesList()->hide();
    return true;
}

void PhonePane::goTo(const QString &phoneFolder)
{
    if (m_connection.guard())
        navigate(phoneFolder);
}

ChangeFolderDialog *PhonePane::openChangeFolderDialog()
{
    auto *dialog = new ChangeFolderDialog(folder(), m_page.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ChangeFolderDialog::confirmed, this, [this, dialog](const QString &phonePath) {
        // Without a phone the reconnect offer shows over the dialog, which stays until
        // it has been answered.
        const QPointer<ChangeFolderDialog> shown(dialog);
        if (goUpFrom(asFolder(phonePath), [shown] {
                if (shown)
                    shown->accept();
            }))
            dialog->accept();
    });
    // open(), not exec(): no nested event loop under whatever triggered the menu item.
    dialog->open();
    return dialog;
}

void PhonePane::updateEditStates()
{
    // The actions are shared with the other page: a hidden list's changes (a relist, a
    // listing arriving) must not set them.
    if (!m_page.isHidden())
        m_actions.showSelection(m_page.list()->selectionModel()->hasSelection());
}

void PhonePane::showContextMenu(const QPoint &globalPosition)
{
    updateEditStates();
    m_actions.popUp(EditActions::List::phone, globalPosition,
        !m_clipboard.pcEntries().isEmpty() || !m_clipboard.phoneEntries().isEmpty());
}

void PhonePane::selectAll()
{
    m_page.list()->selectAll();
}

bool PhonePane::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_page.pathBox() && type == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        showListedFolder();
        return true;
    }
    for (QAbstractItemView *view :
        { static_cast<QAbstractItemView *>(m_page.list()), static_cast<QAbstractItemView *>(m_page.grid()) }) {
        if (watched == view->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
                openRow();
            } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
                // A click on no row leaves no current row: a double click there must not
                // open the row clicked before.
                if (!view->indexAt(mouse->position().toPoint()).isValid())
                    view->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
                updateEditStates();
                m_page.favouritesList()->hide();
            } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
                showContextMenu(mouse->globalPosition().toPoint());
            }
        } else if (watched == view && type == QEvent::FocusIn) {
            updateEditStates();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PhonePane::showListing(const QString &text)
{
    // Entries beyond what the list shows are only counted, however many the phone sends.
    showListing(msg::parseListing(text, maxListingRows));
}

void PhonePane::showListing(const msg::DirectoryListing &listing)
{
    if (listing.sectionCount >= 5) {
        m_state.currentPhoneKey = u"手机"_s + listing.identifier;
        Q_EMIT phoneKeyChanged(m_state.currentPhoneKey);
    }
    if (m_model.show(listing) > 0 && !m_rowsLeftOutShown) {
        m_rowsLeftOutShown = true;
        m_prompter.inform(
            tr("这个文件夹的项目太多,只显示了前 %1 个。").arg(maxListingRows), [this] { m_rowsLeftOutShown = false; });
    }
    showListedFolder();
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void PhonePane::forget()
{
    m_model.clear();
}
