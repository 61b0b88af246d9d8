#pragma once

#include "PcDelete.h"
#include "session/Phone.h"

#include <QList>
#include <QObject>
#include <QStringList>

class MainWindow;
class PcPane;
class PhoneFolderModel;
class ConnectionManager;
class PhonePane;
class Prompter;
struct PhoneFolderState;

// Delete, a new folder and the in-place rename on either page. On the phone the phone
// does the work and its next listing shows the result; on the PC the disk is changed at
// once (a delete goes to the trash, see PcDelete). The shown page decides which list is
// meant.
class EntryCommands final : public QObject
{
    Q_OBJECT

public:
    EntryCommands(MainWindow &window, PcPane &pcPane, PhonePane &phonePane, PhoneFolderModel &phoneFolder,
        PhoneFolderState &state, ConnectionManager &connection, Prompter &prompter, QObject *parent = nullptr);

    // Asks first; deletes what was selected when it asked. On the PC to the trash.
    void deleteSelected();
    // Shift+Delete: on the PC for good; the phone has no trash, so there it is Delete.
    void deleteForGood();
    void newFolder();
    // Opens the current row of the page's list for editing its caption; the end of the
    // edit renames the entry.
    void startRename();

private:
    struct PhoneSelection
    {
        QStringList files;
        QStringList folders; // each ending with "/"
        QStringList notSent;
    };

    // A rename sent and the listing that will show whether the phone carried it out.
    struct RenameCheck
    {
        QString oldPath;
        QString newPath;
    };

    PhoneSelection selectedOnPhone() const;
    void deleteOnPhone(const PhoneSelection &selection);
    void finishRename(const QString &caption);
    void newPcFolder();
    void finishPcRename(const QString &oldName, const QString &newName);
    // The folder's listing after a rename shows whether the phone carried it out.
    void checkRename(const RenameCheck &check);
    // Asks the phone unless one of the paths in the message cannot be carried as it is;
    // then the user is told and the result is false.
    bool askCarried(Phone::Request request, const QStringList &phonePaths);

    MainWindow &m_window;
    PcPane &m_pcPane;
    PhonePane &m_phonePane;
    PhoneFolderModel &m_phoneFolder;
    PhoneFolderState &m_state;
    ConnectionManager &m_connection;
    Prompter &m_prompter;
    PcDelete m_pcDelete;
};
