#pragma once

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
// once (a delete takes files and leaves folders alone). The shown page decides which
// list is meant.
class EntryCommands final : public QObject
{
    Q_OBJECT

public:
    // The delete question names this many of the entries it is about, and counts the rest.
    static constexpr qsizetype maxNamedDeletions = 10;

    EntryCommands(MainWindow &window, PcPane &pcPane, PhonePane &phonePane, PhoneFolderModel &phoneFolder,
        PhoneFolderState &state, ConnectionManager &connection, Prompter &prompter, QObject *parent = nullptr);

    // Asks first; deletes what was selected when it asked. On the PC only files go: a
    // selection of folders alone is not asked about.
    void deleteSelected();
    void newFolder();
    // Opens the current row of the page's list for editing its caption; the end of the
    // edit renames the entry.
    void startRename();
    // Pure: the informative text of the delete question for entries of these names.
    static QString deletionText(const QStringList &names);

private:
    struct PhoneSelection
    {
        QStringList files;
        QStringList folders; // each ending with "/"
        QStringList notSent;
    };

    struct PcSelection
    {
        QStringList files; // paths; a link counts as a file, whatever it points to
        QStringList folders; // names
    };

    // A rename sent and the listing that will show whether the phone carried it out.
    struct RenameCheck
    {
        QString oldPath;
        QString newPath;
    };

    PhoneSelection selectedOnPhone() const;
    PcSelection selectedOnPc() const;
    void deleteOnPhone(const PhoneSelection &selection);
    void deleteOnPc(const PcSelection &selection);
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
};
