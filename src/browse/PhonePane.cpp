#include "PhonePane.h"

#include "ListKeys.h"
#include "PhoneFolderModel.h"
#include "link/ConnectionManager.h"
#include "link/ListingRequests.h"
#include "link/Messages.h"
#include "platform/FreedMemory.h"
#include "state/Clipboard.h"
#include "state/PhoneFolderState.h"
#include "ui/ChangeFolderDialog.h"
#include "ui/EditActions.h"
#include "ui/PhonePage.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;

PhonePane::PhonePane(PhoneFolderState &state, PhoneFolderModel &model, PhonePage &page, EditActions &actions,
    ListingRequests &listings, ConnectionManager &connection, const Clipboard &clipboard, Prompter &prompter,
    QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_model(model)
    , m_page(page)
    , m_actions(actions)
    , m_listings(listings)
    , m_connection(connection)
    , m_clipboard(clipboard)
    , m_prompter(prompter)
{
    QListView *list = m_page.list();
    list->setModel(&m_model);
    // Double clicks land anywhere in the list, blank space included, and presses are
    // seen before the list acts on them.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PhonePane::updateEditStates);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &PhonePane::updateEditStates);
    connect(m_page.upButton(), &QToolButton::clicked, this, [this] { goUp(); });

    // Every change made by the program is normalised at once; what the user types is
    // left alone until the editing is finished, so the "/" does not jump in mid-word.
    QLineEdit *box = m_page.pathBox();
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        if (!box->isModified())
            normalisePathBox();
    });
    connect(box, &QLineEdit::editingFinished, this, &PhonePane::normalisePathBox);
    connect(box, &QLineEdit::returnPressed, this, &PhonePane::openTypedFolder);
    listkeys::bindOpenAndUp(
        list, this, [this] { openRow(); }, [this] { goUp(); });
    listkeys::bindPathBoxFocus(&m_page, box);
}

QString PhonePane::folder() const
{
    return m_page.folder();
}

void PhonePane::refresh()
{
    m_listings.request(folder(), ListingRequests::Asker::phonePane);
}

void PhonePane::requestFolder(const QString &phoneFolder)
{
    Q_EMIT folderLeft();
    m_listings.request(phoneFolder, ListingRequests::Asker::phonePane);
}

void PhonePane::openRow()
{
    if (!m_connection.guard())
        return;
    const QModelIndex current = m_page.list()->currentIndex();
    if (current.row() >= m_model.folderCount()) {
        m_actions.rename()->trigger();
        return;
    }
    if (current.isValid() && m_model.row(current.row()).unreadable()) {
        m_prompter.inform(unreadableNameNotice(m_model.row(current.row()).name));
        return;
    }
    // One busy pointer however many requests are pending: the listing restores it once.
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QLineEdit *box = m_page.pathBox();
    const QString target = box->text() + current.data().toString();
    requestFolder(target);
    if (box->text() != target)
        box->setText(target);
    m_state.lastRequestedPhonePath = box->text();
}

void PhonePane::openTypedFolder()
{
    normalisePathBox();
    if (!m_connection.guard())
        return;
    const QString typed = folder();
    requestFolder(typed);
    m_state.lastRequestedPhonePath = typed;
}

void PhonePane::openStartFolder()
{
    if (!folder().isEmpty())
        return;
    // The box names the folder already, so no request needs to be remembered: a phone
    // that is slow to answer cannot pull a later folder back to this one.
    m_page.pathBox()->setText(startFolder.toString());
    requestFolder(folder());
}

QString PhonePane::parentFolder(const QString &phoneFolder)
{
    return phoneFolder.isEmpty() ? QString() : msg::phoneParent(QStringView(phoneFolder).chopped(1));
}

bool PhonePane::goUp(std::function<void()> afterQuestion)
{
    if (!m_connection.guard(std::move(afterQuestion)))
        return false;
    const QString parent = parentFolder(folder());
    requestFolder(parent);
    m_state.lastRequestedPhonePath = parent;
    m_page.favouritesList()->hide();
    return true;
}

void PhonePane::goTo(const QString &phoneFolder)
{
    m_page.pathBox()->setText(phoneFolder);
    if (!m_connection.guard())
        return;
    requestFolder(phoneFolder);
    m_state.lastRequestedPhonePath = phoneFolder;
}

ChangeFolderDialog *PhonePane::openChangeFolderDialog()
{
    auto *dialog = new ChangeFolderDialog(folder(), m_page.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ChangeFolderDialog::confirmed, this, [this, dialog](const QString &phonePath) {
        m_page.pathBox()->setText(phonePath);
        // Without a phone the reconnect offer shows over the dialog, which stays until
        // it has been answered.
        const QPointer<ChangeFolderDialog> shown(dialog);
        if (goUp([shown] {
                if (shown)
                    shown->accept();
            }))
            dialog->accept();
    });
    // open(), not exec(): no nested event loop under whatever triggered the menu item.
    dialog->open();
    return dialog;
}

void PhonePane::normalisePathBox()
{
    QLineEdit *box = m_page.pathBox();
    const QString text = box->text();
    if (!text.isEmpty() && !text.endsWith(u'/'))
        box->setText(text + u'/');
}

void PhonePane::updateEditStates()
{
    m_actions.showSelection(m_page.list()->selectionModel()->hasSelection());
}

void PhonePane::showContextMenu(const QPoint &globalPosition)
{
    updateEditStates();
    m_actions.popUp(EditActions::List::phone, globalPosition,
        !m_clipboard.pcEntries().isEmpty() || !m_clipboard.phoneEntries().isEmpty());
}

void PhonePane::selectFileRows()
{
    const int firstFile = m_model.folderCount();
    const int rows = m_model.rowCount();
    QItemSelection files;
    if (firstFile < rows)
        files.select(m_model.index(firstFile, 0), m_model.index(rows - 1, 0));
    m_page.list()->selectionModel()->select(files, QItemSelectionModel::ClearAndSelect);
}

bool PhonePane::eventFilter(QObject *watched, QEvent *event)
{
    QListView *list = m_page.list();
    const QEvent::Type type = event->type();
    if (watched == list->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            openRow();
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // A click on no row leaves no current row: a double click there must not
            // open the row clicked before.
            if (!list->indexAt(mouse->position().toPoint()).isValid())
                list->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
            updateEditStates();
            m_page.favouritesList()->hide();
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            showContextMenu(mouse->globalPosition().toPoint());
        }
    } else if (watched == list && type == QEvent::FocusIn) {
        updateEditStates();
    }
    return QObject::eventFilter(watched, event);
}

void PhonePane::keepPictures(PhoneFolderContent &content) const
{
    QHash<QString, QByteArray> pictures;
    for (int row = m_model.folderCount(); row < m_model.rowCount(); ++row) {
        if (!m_model.row(row).picture.isEmpty())
            pictures.insert(m_model.row(row).name, m_model.row(row).picture);
    }
    if (pictures.isEmpty())
        return;
    for (PhoneRow &row : content.rows) {
        if (!row.isFolder)
            row.picture = pictures.value(row.name);
    }
}

void PhonePane::showListing(const QString &text)
{
    const msg::DirectoryListing listing = msg::parseListing(text);
    // Sections missing at the end keep what the previous listing said.
    if (listing.sectionCount >= 3)
        m_fileSizes = listedSizes(listing.sizes);
    if (listing.sectionCount >= 4)
        m_fileTimes = listing.times;
    if (listing.sectionCount >= 5) {
        m_state.currentPhoneKey = u"手机"_s + listing.identifier;
        Q_EMIT phoneKeyChanged(m_state.currentPhoneKey);
    }
    PhoneFolderContent content = phoneFolderContent(listing, m_fileSizes, m_fileTimes);
    if (content.rowsLeftOut > 0 && !m_rowsLeftOutShown) {
        m_rowsLeftOutShown = true;
        m_prompter.inform(
            u"这个文件夹的项目太多,只显示了前 %1 个。"_s.arg(maxListingRows), [this] { m_rowsLeftOutShown = false; });
    }
    const QString listedFolder = content.listedFolder.value_or(folder());
    // A refresh of the same folder keeps the thumbnails fetched for it.
    if (listedFolder == folder())
        keepPictures(content);
    m_model.replace(std::move(content));
    if (text.size() >= largeListingChars) {
        // Once this delivery's decoded text and split paths are gone, their memory goes
        // back to the system rather than staying with the process.
        QMetaObject::invokeMethod(
            this, [] { freedMemory::giveBack(); }, Qt::QueuedConnection);
    }
    QLineEdit *box = m_page.pathBox();
    if (box->text() != listedFolder)
        box->setText(listedFolder);

    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();

    // An empty folder has no entry to take its path from: the folder that was asked
    // for is shown instead. Once a listing has answered the request it is spent, so a
    // later listing of another folder does not jump back to it.
    if (!m_state.lastRequestedPhonePath.isEmpty()) {
        if (box->text() != m_state.lastRequestedPhonePath)
            box->setText(m_state.lastRequestedPhonePath);
        m_state.lastRequestedPhonePath.clear();
    }
}

void PhonePane::forget()
{
    m_model.clear();
}
