#pragma once

#include "AppState.h"
#include "Settings.h"
#include "link/NetworkConfig.h"

#include <QObject>

#include <memory>

class CommandReceiver;
class ConnectionManager;
class DataReceiver;
class FileTypeIcons;
class MainWindow;
class PcPane;
class PhoneLink;
class PhonePane;
class ProgressWindow;
class Prompter;
class TextExchange;
class Transfers;

// Owns the state record and every subsystem, wires them to the window, and runs the
// start-up and shutdown sequences.
class Application final : public QObject
{
    Q_OBJECT

public:
    // prompter: null for the message-box prompter of the window; tests pass their own.
    Application(const NetworkConfig &network, const QString &settingsFile, Prompter *prompter = nullptr);
    ~Application() override;

    void start();
    void shutdown();

    AppState &state() { return m_state; }
    Settings &settings() { return m_settings; }
    MainWindow &window() { return *m_window; }
    PhoneLink &link() { return *m_link; }
    ConnectionManager &connection() { return *m_connection; }
    ProgressWindow &progressWindow() { return *m_progress; }
    PhonePane &phonePane() { return *m_phonePane; }
    Transfers &transfers() { return *m_transfers; }
    TextExchange &textExchange() { return *m_textExchange; }
    DataReceiver &dataReceiver() { return *m_dataReceiver; }

private:
    void showAbout();

    AppState m_state;
    Settings m_settings;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter;
    std::unique_ptr<FileTypeIcons> m_icons;
    PhoneLink *m_link;
    ConnectionManager *m_connection;
    PcPane *m_pcPane;
    ProgressWindow *m_progress; // owned by the main window
    PhonePane *m_phonePane;
    Transfers *m_transfers;
    TextExchange *m_textExchange;
    CommandReceiver *m_commandReceiver;
    DataReceiver *m_dataReceiver;
    bool m_shutDown = false;
};
