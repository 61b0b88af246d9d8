/*
 * Builds the PC program's window and subsystems and ties them together. The constructor creates
 * each subsystem with references to those created before it and makes the application the parent
 * of the QObject ones; wire() then connects their signals. Phone messages go to the panes, the
 * phone leaving reaches every part holding state for it, toolbar actions go to whichever page is
 * showing, and transfers are kept apart from thumbnail requests. start() brings up the phone link
 * and shows the window. shutdown() saves the window, says goodbye to the phone and drops the
 * links, and runs once whether it is reached from the window closing or from the destructor.
 */
#include "Application.h"

#include "NetworkOptions.h"
#include "WindowMemory.h"
#include "applink/DownloadWindow.h"
#include "browse/FileDetails.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/PictureView.h"
#include "browse/Thumbnails.h"
#include "favorites/FavouriteFolders.h"
#include "favorites/OwnerNames.h"
#include "fileops/CopyCut.h"
#include "fileops/DesktopSend.h"
#include "fileops/DragDownload.h"
#include "fileops/DropUpload.h"
#include "fileops/EntryCommands.h"
#include "fileops/FolderDownload.h"
#include "fileops/Paste.h"
#include "fileops/TransferSession.h"
#include "platform/FileTypeIcons.h"
#include "platform/SingleInstance.h"
#include "protocol/Messages.h"
#include "session/CommandReceiver.h"
#include "session/ConnectionManager.h"
#include "textx/TextExchange.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "ui/TopBar.h"
#include "ui/WidgetPrompter.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

// m_ownPrompter is made only when no prompter is passed in, and m_prompter then points to it.
// Otherwise m_prompter points to the caller's prompter, which must outlive the application.
Application::Application(const NetworkConfig &network, const QString &settingsFile, Prompter *prompter)
    : m_settings(settingsFile)
    , m_window(std::make_unique<MainWindow>())
    , m_ownPrompter(prompter ? nullptr : std::make_unique<WidgetPrompter>(m_window.get()))
    , m_prompter(prompter ? prompter : m_ownPrompter.get())
    , m_icons(std::make_unique<FileTypeIcons>())
    , m_link(new PhoneLink(network, this))
    , m_commandReceiver(new CommandReceiver(*m_link, maxListingRows, this))
    , m_connection(new ConnectionManager(m_connectionState, *m_link, *m_commandReceiver, *m_prompter, this))
    , m_pcPane(new PcPane(m_window->pc(), *m_icons, m_window->actions(), *m_prompter, this))
    , m_progress(new ProgressWindow(m_window.get()))
    , m_phoneFolder(new PhoneFolderModel(*m_icons, this))
    , m_phonePane(new PhonePane(m_phoneFolderState, *m_phoneFolder, m_window->phone(), m_window->actions(),
          *m_connection, m_clipboard, *m_prompter, this))
    , m_thumbnails(new Thumbnails(*m_phoneFolder, *m_connection, this))
    , m_fileDetails(new FileDetails(*m_phoneFolder, m_window->phone(), m_window->tabBar()->parentWidget(), this))
    , m_ownerNames(new OwnerNames(m_phoneFolderState, m_settings, m_window->topBar(), *m_prompter, this))
    , m_favourites(new FavouriteFolders(m_favouritesState, m_phoneFolderState, m_settings, m_window->phone(),
          m_window->actions(), *m_phonePane, *m_connection, *m_prompter, this))
    , m_folderDownload(new FolderDownload(*m_connection, *m_prompter, this))
    , m_textExchange(new TextExchange(*m_window, *m_connection, *m_prompter, this))
    , m_transfers(new TransferSession(*m_progress, *m_prompter, this))
    , m_copyCut(new CopyCut(*m_window, *m_pcPane, *m_phonePane, *m_phoneFolder, m_clipboard, this))
    , m_paste(new Paste(*m_window, *m_pcPane, *m_phonePane, *m_phoneFolder, m_clipboard, *m_connection, *m_prompter,
          *m_transfers, *m_folderDownload, m_settings, this))
    , m_desktopSend(new DesktopSend(*m_window, *m_connection, *m_phonePane, *m_paste, *m_prompter, this))
{
    // Connections are made only once every subsystem exists, since they reach across all of them.
    wire();
}

void Application::wire()
{
    MainWindow &window = *m_window;
    EditActions &actions = window.actions();

    // What the phone says unasked: a text, a listing the phone list shows, and a change of
    // its storage, after which the folder shown is listed again.
    connect(m_commandReceiver, &CommandReceiver::textReceived, m_textExchange, &TextExchange::deliver);
    // qOverload picks the overload of showListing that takes a DirectoryListing.
    connect(m_connection, &ConnectionManager::unaskedListing, m_phonePane,
        qOverload<const msg::DirectoryListing &>(&PhonePane::showListing));
    connect(m_connection, &ConnectionManager::unaskedChange, m_phonePane, [this] { m_phonePane->refresh(); });
    connect(m_folderDownload, &FolderDownload::foldersRemoved, m_phonePane, [this] { m_phonePane->refresh(); });

    connect(m_connection, &ConnectionManager::connectedChanged, &window, &MainWindow::showConnectionState);
    // A folder never listed is asked for by the start below instead.
    connect(m_connection, &ConnectionManager::phoneReturned, m_phonePane, [this] {
        // An empty folder means none has been listed yet; openStartFolder, run on connecting,
        // covers that case.
        if (!m_phonePane->folder().isEmpty())
            m_phonePane->refresh();
    });
    // The start folder is opened on connecting only, not on disconnecting.
    connect(m_connection, &ConnectionManager::connectedChanged, m_phonePane, [this](bool connected) {
        if (connected)
            m_phonePane->openStartFolder();
    });
    connect(m_connection, &ConnectionManager::phoneLeft, m_ownerNames, &OwnerNames::showDisconnected);
    connect(m_connection, &ConnectionManager::phoneLeft, m_transfers, &TransferSession::phoneLeft);
    // A PC copy was meant for the phone that left: the next phone is not sent it unasked.
    connect(m_connection, &ConnectionManager::phoneLeft, this, [this] { m_clipboard.clearPc(); });
    // Thumbnails are handled the same way when the phone leaves as when the phone pane leaves a
    // folder below.
    connect(m_connection, &ConnectionManager::phoneLeft, m_thumbnails, &Thumbnails::forgetRun);
    connect(m_connection, &ConnectionManager::phoneLeft, m_phonePane, &PhonePane::forget);

    // phoneKeyChanged goes to three receivers: the owner names, the paste and, queued, the desktop
    // send.
    connect(m_phonePane, &PhonePane::phoneKeyChanged, m_ownerNames, &OwnerNames::showOwnerOf);
    connect(m_phonePane, &PhonePane::phoneKeyChanged, m_paste, &Paste::phoneKeyShown);
    // Queued: a listing names the phone before the folder it lists has been taken.
    connect(m_phonePane, &PhonePane::phoneKeyChanged, m_desktopSend, &DesktopSend::phoneListed, Qt::QueuedConnection);
    connect(m_phonePane, &PhonePane::folderLeft, m_thumbnails, &Thumbnails::forgetRun);

    connect(actions.copy(), &QAction::triggered, m_copyCut, &CopyCut::copy);
    connect(actions.cut(), &QAction::triggered, m_copyCut, &CopyCut::cut);
    connect(actions.paste(), &QAction::triggered, m_paste, &Paste::paste);
    // Refresh, locate and the list's mode act on the page showing.
    connect(actions.refresh(), &QAction::triggered, this, [this] {
        if (m_window->currentPage() == MainWindow::phonePage)
            m_phonePane->refresh();
        else
            m_pcPane->listCurrentFolder();
    });
    connect(actions.locate(), &QAction::triggered, this, [this] {
        if (m_window->currentPage() == MainWindow::phonePage)
            m_phonePane->openChangeFolderDialog();
        else
            m_pcPane->openLocateDialog();
    });
    // showMode makes one slot per mode and captures the mode by value. Each slot sets the mode on
    // whichever list is current when it is triggered.
    const auto showMode
        = [this](filelist::Mode mode) { return [this, mode] { filelist::setMode(m_window->currentList(), mode); }; };
    connect(actions.listMode(), &QAction::triggered, this, showMode(filelist::Mode::list));
    connect(actions.detailsMode(), &QAction::triggered, this, showMode(filelist::Mode::details));
    // Pictures and transfers never both: "continue" asks for the next file of a copy as
    // well as for the next picture. A transfer waits for the picture in flight, and the
    // pictures still missing are asked for once the transfers are over.
    connect(m_transfers, &TransferSession::jobStarted, m_thumbnails, &Thumbnails::yield);
    // reconnectAsked from a transfer goes straight to the connection manager.
    connect(m_transfers, &TransferSession::reconnectAsked, m_connection, &ConnectionManager::reconnect);
    // Guarded by busy(): the end of one job, or a quiet phone, resumes thumbnails only when no
    // transfer is left.
    const auto resumePictures = [this] {
        if (!m_transfers->busy())
            m_thumbnails->resume();
    };
    connect(m_transfers, &TransferSession::jobEnded, m_thumbnails, resumePictures);
    connect(m_connection, &ConnectionManager::phoneIdle, m_thumbnails, resumePictures);
    // Owned through its parent and not kept in a member; it is deleted with the other children in
    // the destructor.
    new PictureView(
        *m_phoneFolder, window.phone(), *m_phonePane, actions, *m_thumbnails, *m_transfers, m_settings, this);
    connect(actions.thumbnails(), &QAction::triggered, this, [this] {
        // During a transfer the button only shows a notice, and nothing is requested or queued.
        if (m_transfers->busy())
            m_prompter->inform(tr("正在传输文件,请等传输结束后再取缩略图。"));
        else
            m_thumbnails->request(m_phonePane->folder());
    });
    // Select all, like refresh and locate, acts on the page that is showing.
    connect(actions.selectAll(), &QAction::triggered, this, [this] {
        if (m_window->currentPage() == MainWindow::phonePage)
            m_phonePane->selectAll();
        else
            m_pcPane->selectAll();
    });

    // Delete, new folder and rename on either page, and files dropped on the window.
    auto *entries = new EntryCommands(
        window, *m_pcPane, *m_phonePane, *m_phoneFolder, m_phoneFolderState, *m_connection, *m_prompter, this);
    // EntryCommands handles both pages; the four actions only forward to it.
    connect(actions.remove(), &QAction::triggered, entries, &EntryCommands::deleteSelected);
    connect(actions.removeForGood(), &QAction::triggered, entries, &EntryCommands::deleteForGood);
    connect(actions.newFolder(), &QAction::triggered, entries, &EntryCommands::newFolder);
    connect(actions.rename(), &QAction::triggered, entries, &EntryCommands::startRename);
    // Kept only through parent ownership, like PictureView.
    new DropUpload(window, *m_connection, *m_phoneFolder, *m_paste, *m_prompter, this);
    // After the drop upload: phone rows reach this one first.
    new DragDownload(window, *m_copyCut, *m_paste, this);

    // On a page change the favourites list and the preview close. The list mode and the
    // selection-dependent actions are then shown for the new page's list.
    connect(&window, &MainWindow::pageChanged, this, [this] {
        m_window->phone().favouritesList()->hide();
        m_fileDetails->closePreview();
        m_window->actions().showListMode(filelist::mode(m_window->currentList()));
        // Copy, cut and delete follow the selection of the list now shown.
        m_window->actions().showSelection(m_window->currentList()->selectionModel()->hasSelection());
    });
    connect(&window.phone(), &PhonePage::textPictureClicked, m_textExchange, &TextExchange::open);
    // Closing the window runs shutdown(); the destructor calls it again, and the guard makes that
    // second call do nothing.
    connect(&window, &MainWindow::closing, this, &Application::shutdown);
    const TopBar &bar = window.topBar();
    connect(bar.infoButton(), &QToolButton::clicked, this, &Application::showAbout);
    connect(bar.connectButton(), &QToolButton::clicked, m_connection, &ConnectionManager::connectButtonClicked);
    // The download window is told whether a phone is connected at the moment of the click.
    connect(bar.downloadButton(), &QToolButton::clicked, this,
        [this] { DownloadWindow::openFor(m_window.get(), m_settings, *m_prompter, m_connection->connected()); });
}

Application::~Application()
{
    // Runs before the children are deleted, while the link still exists to send the goodbye.
    shutdown();
    // The subsystems hold references to the window's controls: they go before it does.
    qDeleteAll(children());
}

// The window shows "not connected" before the link starts, and the PC address is chosen before the
// first announcement is sent. The layout is restored before the list mode is read from the current
// list.
void Application::start()
{
    MainWindow &window = *m_window;
    window.showConnectionState(false);
    // A failed start is reported only after the window is shown, naming the ports that could not
    // be taken.
    const bool listening = m_link->start();
    m_connection->choosePcAddress();
    m_connection->sendAnnounce();
    const WindowMemory memory(m_settings);
    memory.restoreLayout(window);
    window.actions().showListMode(filelist::mode(window.currentList()));
    m_pcPane->openFolder(memory.startFolder());
    window.registerBalloonTips();
    window.show();
    if (!listening)
        m_prompter->inform(portsTakenNotice(m_link->failedPorts()));
}

void Application::takeRequestsFrom(SingleInstance &instance)
{
    // A second launch raises this window, and its send requests go to DesktopSend.
    instance.raiseOnRequest(m_window.get());
    connect(&instance, &SingleInstance::sendRequested, m_desktopSend, &DesktopSend::send);
}

void Application::shutdown()
{
    // Shutdown runs once; later calls return here.
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The window and the PC folder are saved before the phone is told anything.
    WindowMemory(m_settings).save(*m_window, m_pcPane->currentFolder());
    // The goodbye carries the phone paths on the clipboard.
    m_link->sendCommand(msg::disconnectMessage(m_clipboard.phonePaths()));
    // The phone is leaving with us: no announcement should invite it back.
    m_link->disconnect(m_connection);
    // The data client goes first, then the command client, then the phone's own connection.
    m_link->dropDataClient(m_link->phoneDataAddress());
    m_link->dropCommandClient(m_link->phoneAddress());
    m_link->closePhoneConnection();
}

void Application::showAbout()
{
    m_prompter->inform(tr("DozozaDUr V6.2\n\n在电脑和手机之间通过局域网传送和管理文件。"));
}
