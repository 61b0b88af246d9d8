#pragma once

#include <QObject>
#include <QStringList>

class ConnectionManager;
class MainWindow;
class PhoneFolderModel;
class PhoneLink;
class PhonePane;
class ProgressWindow;
class Prompter;
class QDropEvent;
class UploadRun;
struct PendingLists;
struct TransferRunState;

// Files dropped on the window, from the desktop or the PC list, go at once into the
// phone folder shown: no copy, no paste, no question about names the phone has. The
// drop replaces whatever the PC side had pending and starts a new upload at its first
// file; the phone's replies carry it on as they carry any upload. A drop holding a
// folder goes up as a tree; while a tree is going up, drops are turned away with a notice.
class DropUpload final : public QObject
{
    Q_OBJECT

public:
    DropUpload(MainWindow &window, ConnectionManager &connection, PhonePane &phonePane, PhoneFolderModel &phoneFolder,
        PendingLists &pending, TransferRunState &run, PhoneLink &link, UploadRun &uploadRun, ProgressWindow &progress,
        Prompter &prompter, QObject *parent = nullptr);

    // The dropped PC paths, in the order dropped.
    void upload(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList localFiles(const QDropEvent &event) const;
    // Announces the PC-side list and sends its first file.
    void startUpload(const QString &phoneFolder);

    MainWindow &m_window;
    ConnectionManager &m_connection;
    PhonePane &m_phonePane;
    PhoneFolderModel &m_phoneFolder;
    PendingLists &m_pending;
    TransferRunState &m_run;
    PhoneLink &m_link;
    UploadRun &m_uploadRun;
    ProgressWindow &m_progress;
    Prompter &m_prompter;
};
