/*
 * Declares the object that holds the program's state records, settings and subsystems and hands
 * out a reference to each through accessors. The four state records and the settings are plain
 * members, the window and the file-type icons sit in unique_ptr, and the other subsystems are raw
 * pointers. The accessors dereference those pointers without a check, so they assume the
 * constructor has set every one. Forward declarations keep the many subsystem headers out of each
 * file that includes this one.
 */
#pragma once

#include "settings/Settings.h"
#include "state/Clipboard.h"
#include "state/ConnectionState.h"
#include "state/FavouritesState.h"
#include "state/PhoneFolderState.h"
#include "wire/NetworkConfig.h"

#include <QObject>

#include <memory>

class CommandReceiver;
class CopyCut;
class ConnectionManager;
class DesktopSend;
class FavouriteFolders;
class FileDetails;
class FileTypeIcons;
class FolderDownload;
class MainWindow;
class OwnerNames;
class Paste;
class PcPane;
class PhoneFolderModel;
class PhoneLink;
class PhonePane;
class ProgressWindow;
class Prompter;
class SingleInstance;
class TextExchange;
class Thumbnails;
class TransferSession;

// The composition root: owns the state records and every subsystem, wires them to the
// window and to each other, and runs the start-up and shutdown sequences.
class Application final : public QObject
{
    Q_OBJECT

public:
    // prompter: null for the message-box prompter of the window; tests pass their own.
    Application(const NetworkConfig &network, const QString &settingsFile, Prompter *prompter = nullptr);
    ~Application() override;

    void start();
    void shutdown();
    // Requests of copies started later: show the window, send files.
    void takeRequestsFrom(SingleInstance &instance);

    // Each accessor returns a reference made by dereferencing its member, so it means something
    // only while the Application lives. Callers must not keep such a reference past its
    // destruction.
    Settings &settings() { return m_settings; }
    MainWindow &window() { return *m_window; }
    PhoneLink &link() { return *m_link; }
    ConnectionManager &connection() { return *m_connection; }
    ProgressWindow &progressWindow() { return *m_progress; }
    PhoneFolderModel &phoneFolder() { return *m_phoneFolder; }
    PhonePane &phonePane() { return *m_phonePane; }
    PcPane &pcPane() { return *m_pcPane; }
    FileDetails &fileDetails() { return *m_fileDetails; }
    FileTypeIcons &icons() { return *m_icons; }
    Thumbnails &thumbnails() { return *m_thumbnails; }
    TransferSession &transfers() { return *m_transfers; }
    CopyCut &copyCut() { return *m_copyCut; }
    Paste &paste() { return *m_paste; }
    DesktopSend &desktopSend() { return *m_desktopSend; }
    TextExchange &textExchange() { return *m_textExchange; }

    // The state records, by owner.
    ConnectionState &connectionState() { return m_connectionState; }
    PhoneFolderState &phoneFolderState() { return m_phoneFolderState; }
    // Only the clipboard is handed out read-only, so code outside the Application cannot change it
    // through this accessor.
    const Clipboard &clipboard() const { return m_clipboard; }
    FavouritesState &favouritesState() { return m_favouritesState; }

private:
    void wire();
    void showAbout();

    // Members are built in declaration order and destroyed in reverse. The state records and the
    // settings therefore exist before the window is made, and they outlive it.
    ConnectionState m_connectionState;
    PhoneFolderState m_phoneFolderState;
    Clipboard m_clipboard;
    FavouritesState m_favouritesState;
    Settings m_settings;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter;
    std::unique_ptr<FileTypeIcons> m_icons;
    PhoneLink *m_link;
    CommandReceiver *m_commandReceiver;
    ConnectionManager *m_connection;
    PcPane *m_pcPane;
    ProgressWindow *m_progress; // owned by the main window
    PhoneFolderModel *m_phoneFolder;
    PhonePane *m_phonePane;
    Thumbnails *m_thumbnails;
    FileDetails *m_fileDetails;
    OwnerNames *m_ownerNames;
    FavouriteFolders *m_favourites;
    FolderDownload *m_folderDownload;
    TextExchange *m_textExchange;
    TransferSession *m_transfers;
    CopyCut *m_copyCut;
    Paste *m_paste;
    DesktopSend *m_desktopSend;
    bool m_shutDown = false;
};
