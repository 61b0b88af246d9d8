#pragma once

#include <QObject>
#include <QStringList>

class ConnectionManager;
class MainWindow;
class Paste;
class PhoneFolderModel;
class Prompter;
class QDropEvent;

// Files dropped on the window, from the desktop or the PC list, go into the phone
// folder listed: no copy, no paste, no question about names the phone has, and the
// clipboard stays as it was. A drop holding a folder goes up as a tree; a drop while a
// transfer runs waits behind it.
class DropUpload final : public QObject
{
    Q_OBJECT

public:
    DropUpload(MainWindow &window, ConnectionManager &connection, PhoneFolderModel &phoneFolder, Paste &paste,
        Prompter &prompter, QObject *parent = nullptr);

    // The dropped PC paths, in the order dropped.
    void upload(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList localFiles(const QDropEvent &event) const;

    MainWindow &m_window;
    ConnectionManager &m_connection;
    PhoneFolderModel &m_phoneFolder;
    Paste &m_paste;
    Prompter &m_prompter;
};
