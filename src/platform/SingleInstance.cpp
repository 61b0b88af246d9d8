#include "SingleInstance.h"
#include "InstanceRequest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QLockFile>
#endif

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcInstance, "dozozadur.instance", QtWarningMsg)

namespace {
#ifndef Q_OS_WIN
QString instanceFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}
#endif
} // namespace

SingleInstance::SingleInstance(const QString &executableFileName, QObject *parent)
    : QObject(parent)
    , m_name(executableFileName)
{
}

QString SingleInstance::serverName() const
{
#ifdef Q_OS_WIN
    return m_name + u".instance"_s; // a pipe name, per user session
#else
    // The name is a file name already; a socket beside the lock, per name like the lock.
    return instanceFolder() + u'/' + m_name + u".instance.socket"_s;
#endif
}

#ifdef Q_OS_WIN

SingleInstance::~SingleInstance()
{
    if (m_event)
        CloseHandle(m_event);
}

bool SingleInstance::acquire()
{
    const std::wstring name = m_name.toStdWString();
    if (HANDLE existing = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str())) {
        CloseHandle(existing);
        return false;
    }
    m_event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    listen();
    return true;
}

#else

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    auto lock = std::make_unique<QLockFile>(instanceFolder() + u'/' + m_name + u".instance.lock"_s);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    listen();
    return true;
}

#endif

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the instance: a socket left behind by a crashed copy is nobody's.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName())) {
        qWarning("a copy started again cannot reach this window: %s", qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeRequests);
}

void SingleInstance::takeRequests()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // A copy that connects and says nothing must not hold the connection for ever.
        QTimer::singleShot(requestTimeoutMs, socket, [socket] {
            qCDebug(lcInstance, "a request did not complete in time; dropped");
            socket->abort();
        });
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    using Kind = instanceRequest::Request::Kind;
    // The request stays in the socket's buffer until it is whole; past the bound the
    // parser calls it bad, so the buffer never grows beyond it by much.
    const QByteArray bytes = socket->peek(instanceRequest::maxBytes + 1);
    const instanceRequest::Request request = instanceRequest::parse(bytes);
    if (request.kind == Kind::incomplete)
        return;
    socket->abort(); // one request per connection
    socket->deleteLater();
    switch (request.kind) {
    case Kind::raise:
        Q_EMIT raiseRequested();
        return;
    case Kind::send: {
        QStringList paths;
        for (const QString &path : request.paths) {
            if (instanceRequest::sendablePath(path))
                paths.append(path);
            else
                qCDebug(lcInstance) << "not a local file or folder, not sent:" << path;
        }
        Q_EMIT raiseRequested();
        if (!paths.isEmpty())
            Q_EMIT sendRequested(paths);
        return;
    }
    default:
        qCDebug(lcInstance, "a request of %lld bytes that is none of ours; dropped", qlonglong(bytes.size()));
        return;
    }
}

bool SingleInstance::handToRunningCopy(QByteArrayView request)
{
    // The running copy takes the instance a moment before it listens: try again until then.
    const QDeadlineTimer deadline(askTimeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(request.data(), request.size());
    bool sent = true;
    while (sent && socket.bytesToWrite() > 0)
        sent = socket.waitForBytesWritten(int(deadline.remainingTime()));
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::raiseOnRequest(QWidget *window)
{
    connect(this, &SingleInstance::raiseRequested, window, [window] {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    });
}
