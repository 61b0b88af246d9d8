#include "Application.h"

#include "browse/PcPane.h"
#include "browse/PhonePane.h"
#include "download/DownloadWindow.h"
#include "fileops/Transfers.h"
#include "link/CommandReceiver.h"
#include "link/ConnectionManager.h"
#include "link/DataReceiver.h"
#include "link/Frame.h"
#include "link/Messages.h"
#include "link/NetworkOptions.h"
#include "link/PhoneLink.h"
#include "platform/FileTypeIcons.h"
#include "textx/TextExchange.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/WidgetPrompter.h"

#include <QAction>
#include <QToolButton>

using namespace Qt::StringLiterals;

Application::Application(const NetworkConfig &network, const QString &settingsFile, Prompter *prompter)
    : m_settings(settingsFile)
    , m_window(std::make_unique<MainWindow>())
    , m_ownPrompter(prompter ? nullptr : std::make_unique<WidgetPrompter>(m_window.get()))
    , m_prompter(prompter ? prompter : m_ownPrompter.get())
    , m_icons(std::make_unique<FileTypeIcons>())
    , m_link(new PhoneLink(m_state, network, this))
    , m_connection(new ConnectionManager(m_state, *m_window, *m_link, *m_prompter, this))
    , m_pcPane(new PcPane(*m_window, *m_icons, this))
    , m_progress(new ProgressWindow(m_window.get()))
    , m_phonePane(new PhonePane(m_state, *m_window, *m_link, *m_connection, m_settings, *m_icons, this))
    , m_transfers(new Transfers(m_state, *m_window, *m_link, *m_phonePane, *m_progress, *m_prompter, this))
    , m_textExchange(new TextExchange(m_state, *m_window, *m_link, *m_prompter, this))
    , m_commandReceiver(new CommandReceiver(m_state, *m_link, this))
    , m_dataReceiver(new DataReceiver(m_state, *m_window, *m_link, *m_prompter, *m_progress, this))
{
    MainWindow &window = *m_window;
    connect(m_commandReceiver, &CommandReceiver::uploadFinished, m_transfers, &Transfers::finishUpload);
    connect(m_commandReceiver, &CommandReceiver::uploadContinued, m_transfers, &Transfers::continueUpload);
    connect(m_commandReceiver, &CommandReceiver::refreshRequested, m_phonePane, &PhonePane::refresh);
    connect(m_commandReceiver, &CommandReceiver::moveContinued, m_transfers, &Transfers::continueMove);
    connect(m_commandReceiver, &CommandReceiver::textReceived, m_textExchange, &TextExchange::deliver);
    connect(m_commandReceiver, &CommandReceiver::listingReceived, m_phonePane, &PhonePane::showListing);
    connect(&window, &MainWindow::textPictureClicked, m_textExchange, &TextExchange::open);
    connect(&window, &MainWindow::closing, this, &Application::shutdown);
    connect(window.infoButton, &QToolButton::clicked, this, &Application::showAbout);
    connect(window.connectButton, &QToolButton::clicked, m_connection, &ConnectionManager::connectButtonClicked);
    connect(window.downloadButton, &QToolButton::clicked, this,
        [this] { DownloadWindow::openFor(m_window.get(), m_settings, *m_prompter, m_connection->connected()); });
}

Application::~Application()
{
    shutdown();
    // The subsystems hold references to the window's controls: they go before it does.
    qDeleteAll(children());
}

void Application::start()
{
    MainWindow &window = *m_window;
    window.showConnectionState(false);
    const bool listening = m_link->start();
    m_connection->choosePcAddress();
    m_state.frameEndMarker = frame::endMarker.toByteArray();
    m_state.frameStartMarker = frame::startMarker.toByteArray();
    m_connection->sendAnnounce();
    window.pasteAction->setEnabled(false);
    m_pcPane->listCurrentFolder();
    window.registerBalloonTips();
    window.show();
    if (!listening)
        m_prompter->inform(portsTakenNotice(m_link->failedPorts()));
}

void Application::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_link->sendCommand(msg::disconnectMessage(m_state.phoneClipText));
    // The phone is leaving with us: no announcement should invite it back.
    m_link->disconnect(m_connection);
    m_link->dropDataClient(m_state.phoneDataAddress);
    m_link->dropCommandClient(m_state.phoneAddress);
    m_link->closePhoneConnection();
}

void Application::showAbout()
{
    m_prompter->inform(u"DozozaDUr V6.2\n\n在电脑和手机之间通过局域网传送和管理文件。"_s);
}
