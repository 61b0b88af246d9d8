/*
 * Accepts the phone's TCP clients on the command and data ports and its datagrams on the search
 * port, and passes their bytes on as signals. Each channel keeps its clients in arrival order,
 * keyed by address text and bounded by maxClientsPerChannel; a newcomer past the bound closes the
 * oldest client that is not the phone's. Every client gets an idle timer that aborts it unless
 * restarted or stopped. acceptPhone() names which clients are the phone's, and sending reaches
 * only those.
 */
#include "PhoneLink.h"

#include "BoundedWrite.h"
#include "Frame.h"
#include "GbkCodec.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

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
    // The server holds at most this many accepted connections not yet taken by acceptClients().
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
    for (const Client &client : std::as_const(m_commandClients))
        client.socket->disconnect(this);
    for (const Client &client : std::as_const(m_dataClients))
        client.socket->disconnect(this);
}

bool PhoneLink::start()
{
    const bool udp = m_searchSocket->bind(m_config.listenAddress, m_config.searchPort(), QUdpSocket::ShareAddress);
    const bool command = m_commandServer->listen(m_config.listenAddress, m_config.commandPort());
    const bool data = m_dataServer->listen(m_config.listenAddress, m_config.dataPort());
    // All three binds are tried even when one fails, so every failed port is listed; clearing
    // first keeps a second start() from reporting old failures.
    m_failedPorts.clear();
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
        // A datagram longer than maxDatagramSize is cut to that size.
        const QNetworkDatagram datagram = m_searchSocket->receiveDatagram(maxDatagramSize);
        Q_EMIT datagramReceived(datagram.data(), datagram.senderAddress());
    }
}

void PhoneLink::acceptClients(QTcpServer *server, Clients &clients, bool commandChannel)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        // When no client other than the phone's can be closed, the list stays full and the
        // newcomer is refused below.
        if (clients.size() >= maxClientsPerChannel)
            makeRoom(clients, commandChannel ? m_phoneAddress : m_phoneDataAddress, commandChannel);
        if (clients.size() >= maxClientsPerChannel) {
            qCDebug(lcLink) << "refused a client beyond the limit:" << addressText(*socket);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QString address = addressText(*socket);
        // Parented to the socket so it goes with it; started at once, it aborts any client nobody
        // restarts or stops within idleClientCloseMs.
        auto *idleClose = new QTimer(socket);
        idleClose->setSingleShot(true);
        idleClose->setInterval(idleClientCloseMs);
        connect(idleClose, &QTimer::timeout, this, [socket, address] {
            qCDebug(lcLink) << "closed an idle client:" << address;
            socket->abort();
        });
        idleClose->start();
        clients.append({ address, socket, idleClose });
        // Caps what the socket buffers between reads, which bounds each readAll() below.
        socket->setReadBufferSize(maxReadChunk);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, address, commandChannel] {
            const QByteArray bytes = socket->readAll();
            if (commandChannel)
                Q_EMIT commandBytesReceived(bytes, address);
            else
                Q_EMIT dataBytesReceived(bytes, address);
        });
        // clients is one of this object's own lists, so the reference stays valid while this
        // connection can fire.
        connect(socket, &QTcpSocket::disconnected, this,
            [this, address, &clients, commandChannel] { clientGone(clients, address, commandChannel); });
        if (commandChannel)
            Q_EMIT commandClientEntered(address);
        else
            Q_EMIT dataClientEntered(address);
    }
}

void PhoneLink::makeRoom(Clients &clients, const QString &kept, bool commandChannel)
{
    // The list is in arrival order, so the first client not kept is the oldest.
    const auto oldest = std::find_if(
        clients.cbegin(), clients.cend(), [&kept](const Client &client) { return client.address != kept; });
    if (oldest == clients.cend())
        return;
    const Client client = *oldest;
    qCDebug(lcLink) << "closed the oldest client to make room:" << client.address;
    client.socket->abort();
    // abort() reports the leaving only for a socket still connected.
    clientGone(clients, client.address, commandChannel);
}

void PhoneLink::clientGone(Clients &clients, const QString &address, bool commandChannel)
{
    const auto gone = std::find_if(
        clients.begin(), clients.end(), [&address](const Client &client) { return client.address == address; });
    if (gone == clients.end())
        return;
    // Detached before it is freed, so no later signal of this socket reaches this object for an
    // entry already erased.
    gone->socket->disconnect(this);
    gone->socket->deleteLater();
    clients.erase(gone);
    if (commandChannel)
        Q_EMIT commandClientLeft(address);
    else
        Q_EMIT dataClientLeft(address);
}

const PhoneLink::Client *PhoneLink::find(const Clients &clients, const QString &address)
{
    const auto found = std::find_if(
        clients.cbegin(), clients.cend(), [&address](const Client &client) { return client.address == address; });
    // Null when no client has the address; the pointer lasts only until the list changes.
    return found == clients.cend() ? nullptr : &*found;
}

const PhoneLink::Client *PhoneLink::findAny(const QString &address) const
{
    const Client *command = find(m_commandClients, address);
    return command ? command : find(m_dataClients, address);
}

void PhoneLink::acceptPhone(const QString &commandAddress, const QString &dataAddress)
{
    // Only the addresses are stored; the clients are looked up at each send, so they need not be
    // connected yet.
    m_phoneAddress = commandAddress;
    m_phoneDataAddress = dataAddress;
}

void PhoneLink::startIdleClose(const QString &address)
{
    if (const Client *client = findAny(address))
        client->idleClose->start();
}

void PhoneLink::stopIdleClose(const QString &address)
{
    if (const Client *client = findAny(address))
        client->idleClose->stop();
}

void PhoneLink::heardFrom(const QString &address)
{
    const Client *client = findAny(address);
    // Only a running timer is restarted, so a client whose idle close was stopped stays open
    // however quiet it is.
    if (client && client->idleClose->isActive())
        client->idleClose->start();
}

bool PhoneLink::sendCommand(QStringView text)
{
    // Encoding comes first: text with no GBK form is refused even when no phone client is
    // connected.
    const std::optional<QByteArray> payload = gbk::encode(text);
    if (!payload) {
        qCWarning(lcLink) << "not sent, no GBK form:" << text;
        return false;
    }
    const Client *client = find(m_commandClients, m_phoneAddress);
    if (!client)
        return false;
    boundedWrite::write(*client->socket, frame::build(*payload));
    // Hand the bytes to the system now: a goodbye must not wait for the event loop
    // that is about to end.
    client->socket->flush();
    return true;
}

void PhoneLink::sendDataFrame(QByteArrayView bytes)
{
    // With no phone data client nothing is sent, and the caller is not told.
    if (QTcpSocket *socket = dataClient())
        boundedWrite::write(*socket, frame::build(bytes));
}

QTcpSocket *PhoneLink::dataClient() const
{
    const Client *client = find(m_dataClients, m_phoneDataAddress);
    return client ? client->socket : nullptr;
}

void PhoneLink::sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    m_sendSocket->writeDatagram(bytes, to, port);
}

void PhoneLink::dropCommandClient(const QString &address)
{
    // disconnectFromHost() lets pending writes go out first; the entry is removed when
    // disconnected fires and clientGone() runs.
    if (const Client *client = find(m_commandClients, address))
        client->socket->disconnectFromHost();
}

void PhoneLink::dropDataClient(const QString &address)
{
    if (const Client *client = find(m_dataClients, address))
        client->socket->disconnectFromHost();
}

void PhoneLink::connectToPhone(const QString &host)
{
    // Aborting first drops any connection still open or pending before the new attempt.
    m_phoneSocket->abort();
    m_phoneSocket->connectToHost(host, m_config.phonePort());
}

void PhoneLink::closePhoneConnection()
{
    m_phoneSocket->abort();
}
