#pragma once

#include "NetworkConfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// The sockets: the UDP socket that hears the phone's search, the two listening sockets
// of the command and data channels, and the client socket to the phone's own port.
// Clients are named by their address text ("ip:port"). Which of them are the phone's is
// decided by the connection manager; sends go to those two. This class only moves
// bytes; what they mean is decided by the receivers that listen to its signals.
class PhoneLink final : public QObject
{
    Q_OBJECT

public:
    // A listening port keeps at most this many clients at once; a newcomer to a full port
    // closes the oldest client that is not the phone's.
    static constexpr int maxClientsPerChannel = 8;
    // A client that is not the phone's and says nothing valid for this long is closed,
    // so idle strangers cannot hold the ports.
    static constexpr int idleClientCloseMs = 5000;
    // Largest datagram read; a search datagram is a few bytes.
    static constexpr qint64 maxDatagramSize = 1024;
    // Bytes a client socket buffers before the kernel holds the rest back: each read
    // hands on at most this much, whatever the phone sends.
    static constexpr qint64 maxReadChunk = 1024 * 1024;

    explicit PhoneLink(const NetworkConfig &config, QObject *parent = nullptr);
    ~PhoneLink() override;

    // Binds and listens. A port that cannot be bound is not fatal (the phone then cannot
    // reach us); the result says whether all three are up.
    bool start();
    // The ports start() could not open, as "UDP 6200" or "TCP 6201".
    const QStringList &failedPorts() const { return m_failedPorts; }

    const NetworkConfig &config() const { return m_config; }

    // The phone's command and data clients; empty while there is none.
    const QString &phoneAddress() const { return m_phoneAddress; }
    const QString &phoneDataAddress() const { return m_phoneDataAddress; }
    // The session's word on which clients are the phone's (empty: none on that channel):
    // sends go to them from now on.
    void acceptPhone(const QString &commandAddress, const QString &dataAddress);

    // Frames the GBK form of text and sends it to the command client phoneAddress.
    // False when it was not handed to the client: the text has no GBK form, there is
    // no such client, or the write failed.
    bool sendCommand(QStringView text);
    // Frames bytes and sends them to the data client phoneDataAddress.
    void sendDataFrame(QByteArrayView bytes);
    // The data client phoneDataAddress, for streaming a file into it; null when gone.
    QTcpSocket *dataClient() const;

    void sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port);

    // Drops a client by its address text; the client-left signal follows.
    void dropCommandClient(const QString &address);
    void dropDataClient(const QString &address);
    // The idle close of a client: started for every client as it arrives and when it
    // stops being the phone's, restarted by each valid message while it runs, stopped
    // for the phone's clients and for a client the user is being asked about.
    void startIdleClose(const QString &address);
    void stopIdleClose(const QString &address);
    void heardFrom(const QString &address);

    // The outgoing connection to the phone's own port; nothing is sent or read on it.
    void connectToPhone(const QString &host);
    void closePhoneConnection();

Q_SIGNALS:
    void datagramReceived(const QByteArray &bytes, const QHostAddress &sender);
    void commandClientEntered(const QString &address);
    void commandClientLeft(const QString &address);
    void dataClientEntered(const QString &address);
    void dataClientLeft(const QString &address);
    void commandBytesReceived(const QByteArray &bytes, const QString &address);
    void dataBytesReceived(const QByteArray &bytes, const QString &address);

private:
    struct Client
    {
        QString address;
        QTcpSocket *socket;
        QTimer *idleClose;
    };
    // Oldest first.
    using Clients = QList<Client>;

    void acceptClients(QTcpServer *server, Clients &clients, bool commandChannel);
    void makeRoom(Clients &clients, const QString &kept, bool commandChannel);
    void clientGone(Clients &clients, const QString &address, bool commandChannel);
    static const Client *find(const Clients &clients, const QString &address);
    // On either channel.
    const Client *findAny(const QString &address) const;
    void readDatagrams();

    NetworkConfig m_config;
    QString m_phoneAddress;
    QString m_phoneDataAddress;
    QUdpSocket *m_searchSocket;
    QUdpSocket *m_sendSocket;
    QTcpServer *m_commandServer;
    QTcpServer *m_dataServer;
    QTcpSocket *m_phoneSocket;
    Clients m_commandClients;
    Clients m_dataClients;
    QStringList m_failedPorts;
};

// "ip:port" of a connected socket, the name by which the program addresses a client.
QString addressText(const QTcpSocket &socket);
// The host part of an address text: the text before its first ":".
QString hostOf(const QString &addressText);
