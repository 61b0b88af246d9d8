#pragma once

#include "wire/CommandFrameReader.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QUdpSocket>

#include <functional>
#include <memory>

class PhoneLink;

// Plays the phone with exact bytes: listens for announcements on base+3, connects
// the command and data channels, records everything the PC sends.
class RawPeer final : public QObject
{
    Q_OBJECT

public:
    // from: the local address the peer's sockets use (127.0.0.2 plays a foreign host).
    explicit RawPeer(quint16 portBase, const QHostAddress &from = QHostAddress(QHostAddress::LocalHost));

    // Binds the announce port; call before the PC starts to catch its first datagram.
    bool listenForAnnouncements();
    QList<QByteArray> announcements;
    // The announcements, once a marker datagram that pc sends after them has come: all
    // that pc sent before has arrived. The marker is not kept.
    QList<QByteArray> settledAnnouncements(PhoneLink &pc);

    bool connectCommand();
    bool connectData();
    void sendCommandBytes(const QByteArray &bytes);
    void sendCommandText(const QString &text); // framed GBK
    void sendDataBytes(const QByteArray &bytes);
    void searchPc(const QByteArray &datagram);

    // A round trip through the PC: sends the phone's "folder deleted" reply, which the PC
    // answers by asking for its folder again, waits for that request, takes it out of
    // commandReceived and answers it with the last listing sent. Once it has come, the PC
    // has handled all that reached it before.
    bool roundTrip();

    // From now on the peer answers every deletion as the phone promises to: files with
    // "|删除文件成功|", folders with "|删除目录成功|".
    void answerDeletions();

    // Bytes sent on command channels so far, whichever connection carried them.
    qint64 commandBytesSent = 0;

    // Everything received on each channel so far.
    QByteArray commandReceived;
    QByteArray dataReceived;
    // The command channel's texts, one per complete frame, decoded from GBK.
    QStringList commandTexts() const;

    std::unique_ptr<QTcpSocket> command;
    std::unique_ptr<QTcpSocket> data;

Q_SIGNALS:
    // As they arrive, whatever a test takes out of commandReceived and dataReceived: each
    // complete command frame decoded from GBK, and each delivery on the data channel.
    void commandTextReceived(const QString &text);
    void dataBytesReceived(const QByteArray &bytes);

private:
    bool connectSocket(std::unique_ptr<QTcpSocket> &socket, quint16 port, std::function<void(const QByteArray &)> take);

    quint16 m_portBase;
    QString m_lastListing;
    QHostAddress m_from;
    QUdpSocket m_announceSocket;
    CommandFrameReader m_commandFrames;
};
