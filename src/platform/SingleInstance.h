#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

// One running copy per executable file name: a copy started under another name runs
// beside the first. On Windows a named event; elsewhere a lock file in the runtime folder,
// which the system releases when the holder dies, so a crash never blocks the next start.
// The running copy also listens on a local socket of the same name, so that a copy
// started again can bring the running window to the front, or hand it files to send to
// the phone, instead of vanishing.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // The requests a later copy sends, one per connection; anything else is dropped.
    // Show the window:
    static constexpr char raiseRequest[] = "raise\n";
    // Show it and send files: this line, then each path in UTF-8 ended by a NUL, and one
    // more NUL (an empty path) after the last. Paths may hold any other character.
    static constexpr char sendHeader[] = "send\n";
    // A request longer than this is dropped unread: a few thousand long paths fit.
    static constexpr qsizetype maxRequestBytes = 4 << 20;
    // A connection that has not completed its request by then is dropped.
    static constexpr int requestTimeoutMs = 10000;
    // A later copy gives up after this long when the running copy does not answer.
    static constexpr int askTimeoutMs = 3000;

    struct Request
    {
        enum class Kind { incomplete, bad, raise, send };
        Kind kind = Kind::incomplete;
        QStringList paths; // as written; send only
    };

    explicit SingleInstance(const QString &executableFileName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the instance and takes requests; false when
    // another copy does.
    bool acquire();

    // For a copy that did not acquire: hands request to the running copy. Blocks for at
    // most askTimeoutMs, so it belongs before the event loop starts. False when no
    // running copy took it.
    bool handToRunningCopy(QByteArrayView request);

    // Shows, restores and activates window on every request.
    void raiseOnRequest(QWidget *window);

    // The local socket where the running copy takes requests.
    QString serverName() const;

    // Pure: the request at the start of bytes, the bytes a connection has sent so far.
    static Request parseRequest(QByteArrayView bytes);
    // The send request for paths; empty when it would be longer than maxRequestBytes.
    static QByteArray sendRequest(const QStringList &paths);
    // Whether a send may take path: the clean absolute path of an existing file or folder
    // on this machine, not a device, a pipe or a network share. Reads the disk.
    static bool sendablePath(const QString &path);

Q_SIGNALS:
    void raiseRequested();
    // Files and folders to send, each a sendable path.
    void sendRequested(const QStringList &paths);

private:
    void listen();
    void takeRequests();
    void readRequest(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
#ifdef Q_OS_WIN
    void *m_event = nullptr;
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
};
