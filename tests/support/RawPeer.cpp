/*
 * Plays the phone byte for byte. A bound UDP socket collects the PC's announcements. The command
 * and data channels are TCP connections whose bytes are both stored and re-emitted as signals, and
 * replies go out as framed GBK text. Command bytes are split into frames twice: incrementally per
 * connection for the signal, and from scratch over everything received for commandTexts().
 * roundTrip() and settledAnnouncements() use a reply the PC must answer, or a marker it sends
 * last, to know that the PC has caught up.
 */
#include "RawPeer.h"

#include "protocol/Messages.h"
#include "wire/CommandFrameReader.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/NetworkConfig.h"
#include "wire/PhoneLink.h"

#include <QNetworkDatagram>
#include <QTest>

RawPeer::RawPeer(quint16 portBase, const QHostAddress &from)
    : m_portBase(portBase)
    , m_from(from)
{
    // Drains every pending datagram on each readyRead, since one notification can cover several
    // datagrams.
    connect(&m_announceSocket, &QUdpSocket::readyRead, this, [this] {
        while (m_announceSocket.hasPendingDatagrams())
            announcements.append(m_announceSocket.receiveDatagram().data());
    });
}

bool RawPeer::listenForAnnouncements()
{
    return m_announceSocket.bind(QHostAddress::LocalHost, quint16(m_portBase + port::announceOffset));
}

QList<QByteArray> RawPeer::settledAnnouncements(PhoneLink &pc)
{
    const QByteArray marker = "|marker|";
    pc.sendDatagram(marker, QHostAddress::LocalHost, quint16(m_portBase + port::announceOffset));
    // The marker is a datagram pc sends to the announce port itself; if it never shows up, the
    // returned list says so instead of coming back empty.
    if (!QTest::qWaitFor([this, &marker] { return announcements.endsWith(marker); }))
        return { "(marker missing)" };
    announcements.removeLast();
    return announcements;
}

bool RawPeer::connectSocket(
    std::unique_ptr<QTcpSocket> &socket, quint16 port, std::function<void(const QByteArray &)> take)
{
    socket = std::make_unique<QTcpSocket>();
    socket->bind(m_from);
    // The lambda captures the unique_ptr member by reference, so it reads from whichever socket
    // that member holds when data arrives.
    connect(socket.get(), &QTcpSocket::readyRead, this, [&socket, take = std::move(take)] { take(socket->readAll()); });
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket->waitForConnected(5000);
}

bool RawPeer::connectCommand()
{
    // A new connection begins with a new frame.
    m_commandFrames.clear();
    return connectSocket(command, quint16(m_portBase + port::commandOffset), [this](const QByteArray &bytes) {
        commandReceived.append(bytes);
        for (const QByteArray &payload : m_commandFrames.feed(bytes).payloads)
            Q_EMIT commandTextReceived(gbk::decodeLossy(payload));
    });
}

bool RawPeer::connectData()
{
    return connectSocket(data, quint16(m_portBase + port::dataOffset), [this](const QByteArray &bytes) {
        dataReceived.append(bytes);
        Q_EMIT dataBytesReceived(bytes);
    });
}

void RawPeer::sendCommandBytes(const QByteArray &bytes)
{
    commandBytesSent += bytes.size();
    command->write(bytes);
    command->flush();
}

void RawPeer::sendCommandText(const QString &text)
{
    // Texts starting with '|' count as replies; anything else counts as a listing and is kept for
    // roundTrip() to send again.
    if (!text.startsWith(u'|'))
        m_lastListing = text;
    sendCommandBytes(frame::build(gbk::encodeLossy(text)));
}

void RawPeer::sendDataBytes(const QByteArray &bytes)
{
    data->write(bytes);
    data->flush();
}

void RawPeer::searchPc(const QByteArray &datagram)
{
    QUdpSocket socket;
    socket.bind(m_from);
    socket.writeDatagram(datagram, QHostAddress::LocalHost, quint16(m_portBase + port::searchOffset));
}

bool RawPeer::roundTrip()
{
    const qsizetype before = commandTexts().size();
    sendCommandText(msg::deleteDirOk.toString());
    if (!QTest::qWaitFor([this, before] { return commandTexts().size() > before; }))
        return false;
    const QString answer = commandTexts().constLast();
    if (!answer.startsWith(msg::expandDir))
        return false;
    // Removes the request's own frame bytes from the end of commandReceived, so later
    // commandTexts() calls do not see it.
    commandReceived.chop(frame::build(gbk::encodeLossy(answer)).size());
    // Answered as a phone answers every request: with the folder as it was listed last.
    sendCommandText(m_lastListing);
    return true;
}

QStringList RawPeer::commandTexts() const
{
    QStringList texts;
    for (const QByteArray &message : CommandFrameReader().feed(commandReceived).payloads)
        texts.append(gbk::decodeLossy(message));
    return texts;
}

void RawPeer::answerDeletions()
{
    connect(this, &RawPeer::commandTextReceived, this, [this](const QString &text) {
        if (text.startsWith(msg::deletePhoneFiles))
            sendCommandText(msg::deleteFileOk.toString());
        else if (text.startsWith(msg::deletePhoneDirs))
            sendCommandText(msg::deleteDirOk.toString());
    });
}
