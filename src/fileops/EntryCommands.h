#pragma once

#include <QObject>
#include <QStringList>

class MainWindow;
class PcPane;
class PhoneFolderModel;
class PhoneLink;
class PhonePane;
class Prompter;
struct PhoneFolderState;

// Delete on either page, a new folder and the in-place rename on the phone page. On the
// phone the phone does the work and its next listing shows the result; on the PC the
// entries are deleted from the disk at once. The shown page decides which list is meant.
class EntryCommands final : public QObject
{
    Q_OBJECT

public:
    EntryCommands(MainWindow &window, PcPane &pcPane, PhonePane &phonePane, PhoneFolderModel &phoneFolder,
        PhoneFolderState &state, PhoneLink &link, Prompter &prompter, QObject *parent = nullptr);

    // Asks first; deletes what was selected when it asked.
    void deleteSelected();
    void newFolder();
    // Opens the phone list's current row for editing its caption; the end of the edit
    // asks the phone to rename.
    void startRename();

private:
    struct PhoneSelection
    {
        QStringList files;
        QStringList folders; // each ending with "/"
        QStringList notSent;
    };

    PhoneSelection selectedOnPhone() const;
    QStringList selectedOnPc() const;
    void deleteOnPhone(const PhoneSelection &selection);
    void deleteOnPc(const QStringList &paths);
    void finishRename(const QString &caption);
    // Sends the message unless one of the paths in it cannot be carried as it is; then
    // the user is told and the result is false.
    bool sendCarried(const QString &message, const QStringList &phonePaths);

    MainWindow &m_window;
    PcPane &m_pcPane;
    PhonePane &m_phonePane;
    PhoneFolderModel &m_phoneFolder;
    PhoneFolderState &m_state;
    PhoneLink &m_link;
    Prompter &m_prompter;
};
