#include "PhonePane.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "link/ConnectionManager.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "platform/FileTypeIcons.h"
#include "ui/ChangeFolderDialog.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The phone may write "./" inside its paths; a name is taken after that is undone.
QString cleanPath(const QString &phonePath)
{
    return QString(phonePath).replace(u"./"_s, u"/"_s);
}

// Pieces left empty by a doubled or trailing separator name nothing.
QStringList nonEmpty(QStringList entries)
{
    entries.removeAll(QString());
    return entries;
}
} // namespace

PhonePane::PhonePane(AppState &state, MainWindow &window, PhoneLink &link, ConnectionManager &connection,
    Settings &settings, FileTypeIcons &icons, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_window(window)
    , m_link(link)
    , m_connection(connection)
    , m_settings(settings)
    , m_icons(icons)
{
    QListView *list = m_window.phoneList;
    // Double clicks land anywhere in the list, blank space included, and presses are
    // seen before the list acts on them.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PhonePane::updateEditStates);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &PhonePane::updateEditStates);
    connect(m_window.upButton, &QToolButton::clicked, this, [this] { goUp(); });
    connect(m_window.refreshAction, &QAction::triggered, this, &PhonePane::refresh);
    connect(m_window.locateAction, &QAction::triggered, this, &PhonePane::openChangeFolderDialog);
    connect(m_window.selectAllAction, &QAction::triggered, this, [this] {
        if (m_window.currentPage() == MainWindow::phonePage)
            selectFileRows();
    });

    // Every change made by the program is normalised at once; what the user types is
    // left alone until the editing is finished, so the "/" does not jump in mid-word.
    QLineEdit *box = m_window.phonePathBox;
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        if (!box->isModified())
            normalisePathBox();
    });
    connect(box, &QLineEdit::editingFinished, this, &PhonePane::normalisePathBox);
}

void PhonePane::refresh()
{
    m_link.sendCommand(msg::expandDirRequest(m_window.phonePathBox->text()));
}

void PhonePane::openRow()
{
    if (!m_connection.guard())
        return;
    const QModelIndex current = m_window.phoneList->currentIndex();
    if (current.row() >= m_state.phoneDirCount) {
        m_window.renameAction->trigger();
        return;
    }
    m_state.thumbnails.clear();
    // One busy pointer however many requests are pending: the listing restores it once.
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QLineEdit *box = m_window.phonePathBox;
    const QString folder = box->text() + current.data().toString();
    m_link.sendCommand(msg::expandDirRequest(folder));
    if (box->text() != folder)
        box->setText(folder);
    m_state.lastRequestedPhonePath = box->text();
}

QString PhonePane::parentFolder(const QString &phoneFolder)
{
    return phoneFolder.isEmpty() ? QString() : msg::phoneParent(QStringView(phoneFolder).chopped(1));
}

bool PhonePane::goUp(std::function<void()> afterQuestion)
{
    if (!m_connection.guard(std::move(afterQuestion)))
        return false;
    const QString parent = parentFolder(m_window.phonePathBox->text());
    m_state.thumbnails.clear();
    m_link.sendCommand(msg::expandDirRequest(parent));
    m_state.lastRequestedPhonePath = parent;
    m_window.favouritesList->hide();
    return true;
}

ChangeFolderDialog *PhonePane::openChangeFolderDialog()
{
    auto *dialog = new ChangeFolderDialog(m_window.phonePathBox->text(), &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ChangeFolderDialog::confirmed, this, [this, dialog](const QString &phonePath) {
        m_window.phonePathBox->setText(phonePath);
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
    QLineEdit *box = m_window.phonePathBox;
    const QString text = box->text();
    if (!text.isEmpty() && !text.endsWith(u'/'))
        box->setText(text + u'/');
}

void PhonePane::updateEditStates()
{
    const bool selected = m_window.phoneList->selectionModel()->hasSelection();
    for (QAction *action : { m_window.copyAction, m_window.cutAction, m_window.deleteAction })
        action->setEnabled(selected);
}

void PhonePane::showContextMenu(const QPoint &globalPosition)
{
    // The states are set before the menu shows, so they hold for this pop-up already.
    updateEditStates();
    m_window.renameAction->setVisible(true);
    m_window.pasteAction->setEnabled(!m_state.pcHeaderList.isEmpty() || !m_state.phoneClipText.isEmpty());
    m_window.thumbnailAction->setVisible(true);
    m_window.editMenu->popup(globalPosition);
}

void PhonePane::selectFileRows()
{
    QStandardItemModel *model = m_window.phoneModel;
    const int firstFile = qMax(0, m_state.phoneDirCount);
    QItemSelection files;
    if (firstFile < model->rowCount())
        files.select(model->index(firstFile, 0), model->index(model->rowCount() - 1, 0));
    m_window.phoneList->selectionModel()->select(files, QItemSelectionModel::ClearAndSelect);
}

bool PhonePane::eventFilter(QObject *watched, QEvent *event)
{
    QListView *list = m_window.phoneList;
    const QEvent::Type type = event->type();
    if (watched == list->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            openRow();
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            updateEditStates();
            m_window.favouritesList->hide();
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            showContextMenu(mouse->globalPosition().toPoint());
        }
    } else if (watched == list && type == QEvent::FocusIn) {
        updateEditStates();
    }
    return QObject::eventFilter(watched, event);
}

void PhonePane::showListing(const QString &text)
{
    QStandardItemModel *model = m_window.phoneModel;
    model->removeRows(0, model->rowCount());

    const msg::DirectoryListing listing = msg::parseListing(text);
    const QStringList folders = nonEmpty(listing.folders);
    const QStringList files = nonEmpty(listing.files);
    // Sections missing at the end keep what the previous listing said.
    if (listing.sectionCount >= 3)
        m_state.fileSizes = listing.sizes;
    if (listing.sectionCount >= 4)
        m_state.fileTimes = listing.times;
    if (listing.sectionCount >= 5) {
        m_state.currentPhoneKey = u"手机"_s + listing.identifier;
        const QString owner = m_settings.readSetting(u"手机登记", m_state.currentPhoneKey, u"未登记");
        m_window.connectionHint->setText(u"当前连接手机:"_s + owner);
    }
    m_state.phoneDirCount = int(folders.size());

    // The listed folder is the parent of the last folder entry, or of the first file
    // entry when there is one.
    QString listedFolder = m_window.phonePathBox->text();
    QList<QStandardItem *> rows;
    rows.reserve(folders.size() + files.size());
    for (const QString &entry : folders) {
        listedFolder = msg::phoneParent(entry);
        rows.append(new QStandardItem(m_icons.folder(), msg::phoneName(cleanPath(entry))));
    }
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QString path = cleanPath(files[k]);
        if (k == 0)
            listedFolder = msg::phoneParent(path);
        const QString name = msg::phoneName(path);
        rows.append(new QStandardItem(m_icons.forFileName(name), name));
    }
    // One insertion for the whole listing: the view lays out once and nothing can run
    // in between.
    model->invisibleRootItem()->appendRows(rows);
    if (m_window.phonePathBox->text() != listedFolder)
        m_window.phonePathBox->setText(listedFolder);

    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();

    // An empty folder has no entry to take its path from: the folder that was asked
    // for is shown instead. Once a listing has answered the request it is spent, so a
    // later listing of another folder does not jump back to it.
    if (!m_state.lastRequestedPhonePath.isEmpty()) {
        if (m_window.phonePathBox->text() != m_state.lastRequestedPhonePath)
            m_window.phonePathBox->setText(m_state.lastRequestedPhonePath);
        m_state.lastRequestedPhonePath.clear();
    }
}
