#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// Real peers for the HTTP tests, started on 127.0.0.1 by the test and stopped with it.
namespace testing {

// Whether something accepts connections on 127.0.0.1:port within the deadline.
inline bool acceptsWithin(quint16 port, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

class PeerProcess final
{
public:
    PeerProcess() = default;
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;
    ~PeerProcess() { stop(); }

    bool start(const QString &program, const QStringList &arguments, quint16 port)
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(program, arguments);
        if (!m_process->waitForStarted(5000))
            return false;
        return acceptsWithin(port, 10000);
    }

    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }

private:
    std::unique_ptr<QProcess> m_process;
};

// The Python test server (http_server.py beside this file); linkFile, when given, holds
// what the download-link service answers.
inline bool startHttpServer(PeerProcess &peer, quint16 port, const QString &linkFile = {})
{
    const QString script = QFINDTESTDATA("http_server.py");
    QStringList arguments { script, QString::number(port) };
    if (!linkFile.isEmpty())
        arguments.append(linkFile);
    return !script.isEmpty() && peer.start(QStringLiteral("python3"), arguments, port);
}

// tinyproxy in the foreground on 127.0.0.1:port, asking for Basic credentials.
inline bool startProxy(
    PeerProcess &peer, const QTemporaryDir &dir, quint16 port, const QString &user, const QString &password)
{
    const QString configPath = dir.filePath(QStringLiteral("tinyproxy.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                        "Allow 127.0.0.1\nBasicAuth %2 %3\nLogLevel Critical\n")
                             .arg(port)
                             .arg(user, password);
    config.write(text.toUtf8());
    config.close();
    return peer.start(
        QStringLiteral("/usr/bin/tinyproxy"), { QStringLiteral("-d"), QStringLiteral("-c"), configPath }, port);
}

} // namespace testing
