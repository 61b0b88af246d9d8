/*
 * Sends the search datagram on a timer and turns datagrams arriving on the bound announce port
 * into pcAnnounced or problem signals. start must succeed first, or nothing is received.
 * setSearching then starts and stops the search. While it is off, incoming datagrams are read and
 * thrown away.
 */
#include "PcFinder.h"

#include "PeerRequests.h"

#include "protocol/Messages.h"
#include "wire/GbkCodec.h"

#include <QNetworkDatagram>

using namespace Qt::StringLiterals;

PcFinder::PcFinder(const NetworkConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    m_searchTimer.setInterval(searchIntervalMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &PcFinder::search);
    connect(&m_socket, &QUdpSocket::readyRead, this, &PcFinder::readDatagrams);
}

bool PcFinder::start(QString *error)
{
    // The socket listens on the configured address and the announce port; searches are sent from
    // this same socket.
    if (m_socket.bind(m_config.listenAddress, m_config.announcePort()))
        return true;
    if (error)
        *error = u"cannot bind UDP %1:%2: %3"_s.arg(m_config.listenAddress.toString())
                     .arg(m_config.announcePort())
                     .arg(m_socket.errorString());
    return false;
}

void PcFinder::setSearching(bool searching)
{
    // Asking for the current state does nothing, so repeated calls neither restart the interval
    // nor send extra datagrams.
    if (searching == m_searchTimer.isActive())
        return;
    if (!searching) {
        m_searchTimer.stop();
        return;
    }
    m_searchTimer.start();
    // The first datagram goes out at once instead of one interval later.
    search();
}

void PcFinder::search()
{
    // Without a search address the datagram is broadcast, as a phone on the LAN does.
    const QHostAddress target
        = m_config.targetAddress.isNull() ? QHostAddress(QHostAddress::Broadcast) : m_config.targetAddress;
    m_socket.writeDatagram(gbk::encodeLossy(msg::searchPc), target, m_config.searchPort());
}

void PcFinder::readDatagrams()
{
    while (m_socket.hasPendingDatagrams()) {
        // Each datagram is read with a 4096-byte limit, and QUdpSocket drops whatever lies beyond
        // it.
        const QNetworkDatagram datagram = m_socket.receiveDatagram(maxDatagramSize);
        // Datagrams are still drained while not searching, so they do not pile up in the socket.
        if (!m_searchTimer.isActive())
            continue; // connected already; announcements are for when we look
        const auto text = gbk::decode(datagram.data());
        // Text that is not GBK and text that is no announcement both end as a null address, and so
        // as a problem.
        const QHostAddress address = text ? peer::announcedAddress(*text) : QHostAddress();
        if (address.isNull()) {
            Q_EMIT problem(u"a datagram from %1 on the announce port is no announcement: %2"_s.arg(
                datagram.senderAddress().toString(), text.value_or(u"(not GBK text)"_s)));
            continue;
        }
        Q_EMIT pcAnnounced(address);
    }
}
