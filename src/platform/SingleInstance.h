#pragma once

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
    // A connection that has not completed its request by then is dropped.
    static constexpr int requestTimeoutMs = 10000;
    // A later copy gives up after this long when the running copy does not answer.
    static constexpr int askTimeoutMs = 3000;

    explicit SingleInstance(const QString &executableFileName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the instance and takes requests; false when
    // another copy does.
    bool acquire();

    // For a copy that did not acquire: hands a request (InstanceRequest.h) to the running
    // copy. Blocks for at most askTimeoutMs, so it belongs before the event loop starts.
    // False when no running copy took it.
    bool handToRunningCopy(QByteArrayView request);

    // Shows, restores and activates window on every request.
    void raiseOnRequest(QWidget *window);

    // The local socket where the running copy takes requests.
    QString serverName() const;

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
