#pragma once

#include <QObject>
#include <QStringList>

class ConnectionManager;
class MainWindow;
class Paste;
class PhonePane;
class Prompter;

// Files and folders handed over from the desktop ("Open with", the file manager's
// menu, dozozadur --send) go into the phone folder listed as a paste of them would:
// the same questions about names the phone shows, the same progress, behind a running
// transfer. Without a phone they wait for one: once a phone has listed its folder, the
// user is asked whether they go there.
class DesktopSend final : public QObject
{
    Q_OBJECT

public:
    // A notice or question names at most this many paths, then how many more there are.
    static constexpr qsizetype namedPaths = 10;

    DesktopSend(MainWindow &window, const ConnectionManager &connection, const PhonePane &phonePane, Paste &paste,
        Prompter &prompter, QObject *parent = nullptr);

    // Absolute PC paths of files and folders, in the order given.
    void send(const QStringList &paths);
    // The phone listed a folder: what waits for a phone is offered to go there.
    void phoneListed();

private:
    bool phoneReady() const;
    void upload(const QStringList &paths);
    void withdrawNotice();
    static QString pathList(const QStringList &paths);

    MainWindow &m_window;
    const ConnectionManager &m_connection;
    const PhonePane &m_phonePane;
    Paste &m_paste;
    Prompter &m_prompter;
    // Sent while no phone was there, for the next phone that lists a folder.
    QStringList m_waiting;
    // The notice naming the waiting paths, while it may be open.
    QString m_waitingNotice;
    // The question about the waiting paths is open.
    bool m_offering = false;
};
