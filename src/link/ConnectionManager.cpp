/*
 * Finds the phone and keeps track of its connection. It announces the PC's address by datagram, to
 * a configured target or as a broadcast on each route, and answers phones' search datagrams at
 * most once per searchAnswerIntervalMs. It pairs the command and data clients that PhoneLink
 * reports by host, and connected is true while a command client address is set. m_userDisconnected
 * is set only after the user confirms a disconnect and cleared by sendAnnounce; while set,
 * searches go unanswered and a lost connection brings no new announcement.
 */
#include "ConnectionManager.h"

#include "GbkCodec.h"
#include "Messages.h"
#include "PhoneLink.h"
#include "state/ConnectionState.h"
#include "ui/Prompter.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// The PC's address when no network reports one: nothing can reach it then anyway.
const QString noNetworkAddress = u"127.0.0.1"_s;
} // namespace

ConnectionManager::ConnectionManager(ConnectionState &state, PhoneLink &link, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_link(link)
    , m_prompter(prompter)
{
    connect(&link, &PhoneLink::datagramReceived, this, &ConnectionManager::datagramReceived);
    connect(&link, &PhoneLink::commandClientEntered, this, &ConnectionManager::commandClientEntered);
    connect(&link, &PhoneLink::commandClientLeft, this, &ConnectionManager::commandClientLeft);
    connect(&link, &PhoneLink::dataClientEntered, this, &ConnectionManager::dataClientEntered);
}

bool ConnectionManager::connected() const
{
    return !m_link.phoneAddress().isEmpty();
}

void ConnectionManager::choosePcAddress()
{
    const NetworkConfig &config = m_link.config();
    const QList<AnnounceRoute> routes = announceRoutes();
    // The order is: an explicit listen address, then localhost for a loopback target, then the
    // route address facing the target.
    QHostAddress address;
    if (config.listenAddress != QHostAddress(QHostAddress::AnyIPv4))
        address = config.listenAddress;
    else if (!config.targetAddress.isNull() && config.targetAddress.isLoopback())
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!config.targetAddress.isNull())
        address = addressFacing(routes, config.targetAddress);
    // Also reached when no route faces the target; without any route the fixed fallback address is
    // used.
    if (address.isNull() && !routes.isEmpty())
        address = routes.last().address;
    m_state.pcAddress = address.isNull() ? noNetworkAddress : address.toString();
}

void ConnectionManager::announceFrom(const QHostAddress &address, const QHostAddress &to)
{
    // The announcement text is GBK-encoded lossily and goes to the configured announce port.
    m_link.sendDatagram(
        gbk::encodeLossy(msg::announceDatagram(address.toString())), to, m_link.config().announcePort());
}

void ConnectionManager::sendAnnounce()
{
    m_userDisconnected = false;
    announceEverywhere();
}

void ConnectionManager::announceEverywhere()
{
    const NetworkConfig &config = m_link.config();
    // With a target set, only it is told, with pcAddress; otherwise each route broadcasts its own
    // address.
    if (!config.targetAddress.isNull()) {
        announceFrom(QHostAddress(m_state.pcAddress), config.targetAddress);
        return;
    }
    for (const AnnounceRoute &route : announceRoutes())
        announceFrom(route.address, route.broadcast);
}

void ConnectionManager::datagramReceived(const QByteArray &bytes, const QHostAddress &sender)
{
    // Only datagrams whose decoded text holds the search token get an answer.
    if (!gbk::decodeLossy(bytes).contains(msg::searchPc)) {
        qCDebug(lcLink) << "ignored a datagram from" << sender;
        return;
    }
    if (m_userDisconnected) {
        // The user sent the phone away: it comes back when the user connects again.
        qCDebug(lcLink) << "not answering" << sender << "after the user disconnected";
        return;
    }
    // One delayed answer at a time: searches during the wait are dropped, and the answer goes to
    // the sender that scheduled it.
    if (m_searchAnswerPending)
        return;
    // With no answer sent yet, a full interval counts as elapsed, so the first search is answered
    // at once; e.g. after 300 ms, the answer waits for the interval less 300 ms.
    const qint64 sinceLast = m_lastSearchAnswer.isValid() ? m_lastSearchAnswer.elapsed() : searchAnswerIntervalMs;
    if (sinceLast >= searchAnswerIntervalMs) {
        answerSearch(sender);
        return;
    }
    m_searchAnswerPending = true;
    m_pendingSearchSender = sender;
    QTimer::singleShot(int(searchAnswerIntervalMs - sinceLast), this, [this] {
        m_searchAnswerPending = false;
        // Checked again because the user may have disconnected during the wait.
        if (!m_userDisconnected)
            answerSearch(m_pendingSearchSender);
    });
}

void ConnectionManager::answerSearch(const QHostAddress &sender)
{
    m_lastSearchAnswer.start();
    // The answer is a broadcast like every announcement, on the network the searching
    // phone is on, carrying our address on that network.
    if (m_link.config().targetAddress.isNull()) {
        const QList<AnnounceRoute> routes = announceRoutes();
        for (const AnnounceRoute &route : routes) {
            // The first route whose subnet holds the sender answers; with no match, every route
            // announces.
            if (sender.isInSubnet(route.address, route.prefixLength)) {
                announceFrom(route.address, route.broadcast);
                return;
            }
        }
    }
    announceEverywhere();
}

void ConnectionManager::commandClientEntered(const QString &address)
{
    m_link.setPhoneAddress(address);
    // A data client that came first is the phone's only if it comes from the same host.
    const QString dataAddress = m_link.phoneDataAddress();
    if (!dataAddress.isEmpty() && hostOf(dataAddress) != hostOf(address)) {
        m_link.dropDataClient(dataAddress);
        m_link.setPhoneDataAddress({});
    }
    Q_EMIT connectedChanged(true);
    m_link.connectToPhone(hostOf(address));
    // Only a command client that arrives after one has left brings phoneReturned, once.
    if (m_state.refreshOnConnect) {
        m_state.refreshOnConnect = 0;
        Q_EMIT phoneReturned();
    }
}

void ConnectionManager::commandClientLeft(const QString &)
{
    m_link.setPhoneAddress({});
    m_link.setPhoneDataAddress({});
    m_state.refreshOnConnect = 1;
    Q_EMIT connectedChanged(false);
    Q_EMIT phoneLeft();
    // A connection lost any other way than by the user invites the phone back.
    if (!m_userDisconnected)
        sendAnnounce();
}

void ConnectionManager::dataClientEntered(const QString &address)
{
    // Judged against the command client present now; one that arrives later checks a
    // data client that came first.
    const QString phoneHost = hostOf(m_link.phoneAddress());
    // With no command client yet, any data client is kept; commandClientEntered checks it later.
    if (!phoneHost.isEmpty() && hostOf(address) != phoneHost) {
        qCDebug(lcLink) << "dropped a data client from a foreign host:" << address;
        m_link.dropDataClient(address);
        return;
    }
    m_link.setPhoneDataAddress(address);
}

// Returns at once; when not connected, answered runs after either reply, after the announcement on
// yes.
bool ConnectionManager::guard(std::function<void()> answered)
{
    if (connected())
        return true;
    m_prompter.askYesNo(u"已经断开,是否重新连接?"_s, [this, answered = std::move(answered)](bool yes) {
        if (yes)
            sendAnnounce();
        if (answered)
            answered();
    });
    return false;
}

void ConnectionManager::connectButtonClicked()
{
    if (!connected()) {
        sendAnnounce();
        return;
    }
    m_prompter.askYesNo(u"已经连接上手机,要断开与手机的连接吗?"_s, [this](bool yes) {
        if (!yes)
            return;
        // Set before the clients are dropped, so a commandClientLeft that follows does not
        // announce again.
        m_userDisconnected = true;
        m_link.dropCommandClient(m_link.phoneAddress());
        m_link.dropDataClient(m_link.phoneDataAddress());
    });
}
