/*
 * Owns the PC's network endpoints for the phone: a bound UDP socket for incoming search datagrams,
 * a second one for sending, and two TCP servers for the command and data channels. Each server's
 * clients are kept in a map keyed by "host:port", and their incoming bytes are re-emitted as
 * signals tagged with that key. Commands go out GBK-encoded and framed to the command client at
 * m_phoneAddress, and data frames go to the data client at m_phoneDataAddress. start() must run
 * before anything is received, and the ports it could not bind are kept in m_failedPorts. A
 * separate outgoing TCP socket connects to the phone's own port.
 */
#include "PhoneLink.h"

#include "Frame.h"
#include "GbkCodec.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// Debug messages of this category are off by default; only warnings and above show.
Q_LOGGING_CATEGORY(lcLink, "dozozadur.link", QtWarningMsg)

QString addressText(const QTcpSocket &socket)
{
    QHostAddress peer = socket.peerAddress();
    // Listening on all IPv4 addresses can still report v4-mapped forms.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4);
    return peer.toString() + u':' + QString::number(socket.peerPort());
}

QString hostOf(const QString &address)
{
    return address.section(u':', 0, 0);
}

PhoneLink::PhoneLink(const NetworkConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_searchSocket(new QUdpSocket(this))
    , m_sendSocket(new QUdpSocket(this))
    , m_commandServer(new QTcpServer(this))
    , m_dataServer(new QTcpServer(this))
    , m_phoneSocket(new QTcpSocket(this))
{
    // This only limits the queue of pending connections; acceptClients also refuses clients once
    // the map already holds maxClientsPerChannel.
    m_commandServer->setMaxPendingConnections(maxClientsPerChannel);
    m_dataServer->setMaxPendingConnections(maxClientsPerChannel);
    connect(m_searchSocket, &QUdpSocket::readyRead, this, &PhoneLink::readDatagrams);
    connect(m_commandServer, &QTcpServer::newConnection, this,
        [this] { acceptClients(m_commandServer, m_commandClients, true); });
    connect(
        m_dataServer, &QTcpServer::newConnection, this, [this] { acceptClients(m_dataServer, m_dataClients, false); });
}

PhoneLink::~PhoneLink()
{
    // Leaving clients must not reach receivers that are being torn down with us.
    for (QTcpSocket *socket : std::as_const(m_commandClients))
        socket->disconnect(this);
    for (QTcpSocket *socket : std::as_const(m_dataClients))
        socket->disconnect(this);
}

bool PhoneLink::start()
{
    // ShareAddress lets other sockets bind the same search port as well.
    const bool udp = m_searchSocket->bind(m_config.listenAddress, m_config.searchPort(), QUdpSocket::ShareAddress);
    const bool command = m_commandServer->listen(m_config.listenAddress, m_config.commandPort());
    const bool data = m_dataServer->listen(m_config.listenAddress, m_config.dataPort());
    // Cleared first, so a repeated start lists only this attempt's failures.
    m_failedPorts.clear();
    // All three binds were already attempted, so every port that failed is listed, for example
    // "TCP 1234".
    for (const auto &[bound, kind, number] : { std::tuple { udp, "UDP", m_config.searchPort() },
             std::tuple { command, "TCP", m_config.commandPort() }, std::tuple { data, "TCP", m_config.dataPort() } }) {
        if (!bound)
            m_failedPorts.append(QLatin1StringView(kind) + u' ' + QString::number(number));
    }
    if (!udp || !command || !data)
        qCWarning(lcLink) << "could not bind every port at" << m_config.listenAddress << "base" << m_config.portBase;
    return udp && command && data;
}

void PhoneLink::readDatagrams()
{
    while (m_searchSocket->hasPendingDatagrams()) {
        // A datagram longer than maxDatagramSize is cut to that size and the rest is discarded.
        const QNetworkDatagram datagram = m_searchSocket->receiveDatagram(maxDatagramSize);
        Q_EMIT datagramReceived(datagram.data(), datagram.senderAddress());
    }
}

void PhoneLink::acceptClients(QTcpServer *server, Clients &clients, bool commandChannel)
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (clients.size() >= maxClientsPerChannel) {
            qCDebug(lcLink) << "refused a client beyond the limit:" << addressText(*socket);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QString address = addressText(*socket);
        clients.insert(address, socket);
        // The bounded read buffer makes each readyRead deliver at most maxReadChunk bytes.
        socket->setReadBufferSize(maxReadChunk);
        // The address is captured now because a socket's peer address is cleared once it
        // disconnects, and the key must still match the map entry.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, address, commandChannel] {
            const QByteArray bytes = socket->readAll();
            if (commandChannel)
                Q_EMIT commandBytesReceived(bytes, address);
            else
                Q_EMIT dataBytesReceived(bytes, address);
        });
        // clients refers to a member map of this object, so the reference lives as long as the
        // connection does.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, address, &clients, commandChannel] {
            clients.remove(address);
            // deleteLater, because the socket is still emitting the signal that runs this lambda.
            socket->deleteLater();
            if (commandChannel)
                Q_EMIT commandClientLeft(address);
            else
                Q_EMIT dataClientLeft(address);
        });
        if (commandChannel)
            Q_EMIT commandClientEntered(address);
        else
            Q_EMIT dataClientEntered(address);
    }
}

// Returns false when the text has no GBK form, when no command client is at m_phoneAddress, or
// when the socket accepts fewer bytes than the frame holds.
bool PhoneLink::sendCommand(QStringView text)
{
    const std::optional<QByteArray> payload = gbk::encode(text);
    if (!payload) {
        qCWarning(lcLink) << "not sent, no GBK form:" << text;
        return false;
    }
    QTcpSocket *socket = m_commandClients.value(m_phoneAddress);
    if (!socket)
        return false;
    const QByteArray framed = frame::build(*payload);
    // write reports how many bytes it buffered; a short count means the frame did not go out
    // whole.
    if (socket->write(framed) != framed.size())
        return false;
    // Hand the bytes to the system now: a goodbye must not wait for the event loop
    // that is about to end.
    socket->flush();
    return true;
}

void PhoneLink::sendDataFrame(QByteArrayView bytes)
{
    // With no data client at m_phoneDataAddress the frame is dropped silently.
    if (QTcpSocket *socket = dataClient())
        socket->write(frame::build(bytes));
}

QTcpSocket *PhoneLink::dataClient() const
{
    return m_dataClients.value(m_phoneDataAddress);
}

void PhoneLink::sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    // Sent from a separate unbound socket, so sending never touches the bound search socket.
    m_sendSocket->writeDatagram(bytes, to, port);
}

void PhoneLink::dropCommandClient(const QString &address)
{
    // A graceful close; the disconnected handler then removes the client and emits the left
    // signal.
    if (QTcpSocket *socket = m_commandClients.value(address))
        socket->disconnectFromHost();
}

void PhoneLink::dropDataClient(const QString &address)
{
    if (QTcpSocket *socket = m_dataClients.value(address))
        socket->disconnectFromHost();
}

void PhoneLink::connectToPhone(const QString &host)
{
    // Aborts any earlier attempt first, so there is at most one connection to the phone.
    m_phoneSocket->abort();
    m_phoneSocket->connectToHost(host, m_config.phonePort());
}

void PhoneLink::closePhoneConnection()
{
    m_phoneSocket->abort();
}
