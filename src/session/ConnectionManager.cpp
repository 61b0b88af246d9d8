/*
 * Finds and keeps the phone: announcements go out as GBK datagrams, searches carrying the search
 * token are answered through a throttle, and PhoneLink's client arrivals and departures decide
 * which command and data client is the phone. A client becomes the phone at once when there is
 * none, when it shares the phone's host, or when the phone is unpaired. Otherwise it waits in
 * m_candidates until both its channels are open, and only one host at a time is put to the user
 * while the rest are sent away. Each accepted connection gets its own Phone, and endPhone hangs up
 * the old one before the next is made.
 */
#include "ConnectionManager.h"

#include "Phone.h"
#include "Throttle.h"
#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "state/ConnectionState.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// The PC's address when no network reports one: nothing can reach it then anyway.
const QString noNetworkAddress = u"127.0.0.1"_s;
} // namespace

ConnectionManager::ConnectionManager(
    ConnectionState &state, PhoneLink &link, CommandReceiver &receiver, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_link(link)
    , m_receiver(receiver)
    , m_prompter(prompter)
    , m_searchAnswers(new Throttle(searchAnswerIntervalMs, this))
    , m_reconnects(new Throttle(reconnectIntervalMs, this))
    , m_leaveAnnouncements(new Throttle(reconnectIntervalMs, this))
    , m_questionTimeout(new QTimer(this))
{
    // Single shot, so a question times out once; the timeout runs endQuestionWithoutYes, which
    // treats the silence as a No and holds the host off.
    m_questionTimeout->setSingleShot(true);
    m_questionTimeout->setInterval(questionTimeoutMs);
    connect(m_questionTimeout, &QTimer::timeout, this, [this] {
        qCDebug(lcLink) << "nobody answered the question about" << m_askedHost;
        endQuestionWithoutYes(m_askedHost);
    });
    connect(&link, &PhoneLink::datagramReceived, this, &ConnectionManager::datagramReceived);
    connect(&link, &PhoneLink::commandClientEntered, this, &ConnectionManager::commandClientEntered);
    connect(&link, &PhoneLink::commandClientLeft, this, &ConnectionManager::commandClientLeft);
    connect(&link, &PhoneLink::dataClientEntered, this, &ConnectionManager::dataClientEntered);
    connect(&link, &PhoneLink::dataClientLeft, this, &ConnectionManager::dataClientLeft);
}

bool ConnectionManager::connected() const
{
    return !m_link.phoneAddress().isEmpty();
}

void ConnectionManager::choosePcAddress()
{
    const NetworkConfig &config = m_link.config();
    const QList<AnnounceRoute> routes = announceRoutes();
    QHostAddress address;
    // Order of choice: an explicit listen address wins, a loopback target gets localhost, and any
    // other target gets the route facing it; when that leaves nothing the last route's address is
    // used, and with no route at all the fixed fallback.
    if (config.listenAddress != QHostAddress(QHostAddress::AnyIPv4))
        address = config.listenAddress;
    else if (!config.targetAddress.isNull() && config.targetAddress.isLoopback())
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!config.targetAddress.isNull())
        address = addressFacing(routes, config.targetAddress);
    if (address.isNull() && !routes.isEmpty())
        address = routes.last().address;
    m_state.pcAddress = address.isNull() ? noNetworkAddress : address.toString();
}

void ConnectionManager::announceFrom(const QHostAddress &address, const QHostAddress &to)
{
    m_link.sendDatagram(
        gbk::encodeLossy(msg::announceDatagram(address.toString())), to, m_link.config().announcePort());
}

void ConnectionManager::sendAnnounce()
{
    // Cleared first, so searches are answered again and a leave announcement still waiting in its
    // throttle may run.
    m_userDisconnected = false;
    announceEverywhere();
}

void ConnectionManager::announceEverywhere()
{
    const NetworkConfig &config = m_link.config();
    // A configured target gets the one announcement, from the chosen PC address; without one, each
    // route announces its own address on its own broadcast, so a phone on any of the networks
    // hears an address it can reach.
    if (!config.targetAddress.isNull()) {
        announceFrom(QHostAddress(m_state.pcAddress), config.targetAddress);
        return;
    }
    for (const AnnounceRoute &route : announceRoutes())
        announceFrom(route.address, route.broadcast);
}

void ConnectionManager::datagramReceived(const QByteArray &bytes, const QHostAddress &sender)
{
    // Matched by containment in the decoded text, so any datagram carrying the search token
    // counts, whatever else it holds.
    if (!gbk::decodeLossy(bytes).contains(msg::searchPc)) {
        qCDebug(lcLink) << "ignored a datagram from" << sender;
        return;
    }
    if (m_userDisconnected) {
        // The user sent the phone away: it comes back when the user connects again.
        qCDebug(lcLink) << "not answering" << sender << "after the user disconnected";
        return;
    }
    // The throttle may run this later, so the user's disconnect is checked again when it does.
    m_searchAnswers->request([this, sender] {
        if (!m_userDisconnected)
            answerSearch(sender);
    });
}

void ConnectionManager::answerSearch(const QHostAddress &sender)
{
    // The answer is a broadcast like every announcement, on the network the searching
    // phone is on, carrying our address on that network.
    if (m_link.config().targetAddress.isNull()) {
        // Only without a configured target: the first route whose subnet holds the sender answers
        // alone; a sender on none of the networks, or a configured target, falls back to
        // announcing everywhere.
        const QList<AnnounceRoute> routes = announceRoutes();
        for (const AnnounceRoute &route : routes) {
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
    const QString phone = m_link.phoneAddress();
    const QString host = hostOf(address);
    // Example: with a paired phone on host A, a second client from A takes over at once, while one
    // from host B waits as a candidate; were the phone unpaired, B would take over too.
    if (phone.isEmpty() || host == hostOf(phone) || !m_paired) {
        becomePhone(address);
        return;
    }
    qCDebug(lcLink) << "a candidate for the phone's place:" << address;
    // One command client per candidate host: a newer one replaces the older, which is left to idle
    // out rather than dropped.
    const QString replaced = std::exchange(m_candidates[host].command, address);
    if (!replaced.isEmpty())
        m_link.startIdleClose(replaced);
    considerCandidates();
}

void ConnectionManager::becomePhone(const QString &address)
{
    const QString host = hostOf(address);
    const QString previous = m_link.phoneAddress();
    // Only a different host loses the pairing; a same-host replacement keeps m_paired as it was,
    // though its Phone still ends below.
    if (!previous.isEmpty() && hostOf(previous) != host)
        m_paired = false;
    if (!previous.isEmpty()) {
        m_link.startIdleClose(previous);
        // Whatever the connection it replaces was asked is owed by that one: it ends here.
        endPhone();
    }
    // A data client that came first is the phone's only if it comes from the same host.
    QString dataAddress = m_link.phoneDataAddress();
    if (!dataAddress.isEmpty() && hostOf(dataAddress) != host) {
        m_link.startIdleClose(dataAddress);
        dataAddress.clear();
    }
    m_link.acceptPhone(address, dataAddress);
    m_link.stopIdleClose(address);
    // When the asked-about host becomes the phone by another path, its question is taken back
    // without the quiet hold a No would bring.
    if (host == m_askedHost) {
        m_questionTimeout->stop();
        m_prompter.withdraw(candidateQuestion(host));
        m_askedHost.clear();
    }
    // The candidate entry goes either way; its data client, if it had one, becomes the phone's
    // through takeDataClient, which also pairs.
    const Candidate candidate = m_candidates.take(host);
    if (!candidate.data.isEmpty())
        takeDataClient(candidate.data);
    // A data client of this host that came before its command client pairs it too.
    m_paired = m_paired || !m_link.phoneDataAddress().isEmpty();
    m_phone = new Phone(m_link, m_receiver, this);
    connect(m_phone, &Phone::unaskedListing, this, &ConnectionManager::unaskedListing);
    connect(m_phone, &Phone::unaskedChange, this, &ConnectionManager::unaskedChange);
    connect(m_phone, &Phone::idle, this, &ConnectionManager::phoneIdle);
    Q_EMIT connectedChanged(true);
    m_reconnects->request([this, host] { m_link.connectToPhone(host); });
    if (m_state.refreshOnConnect) {
        m_state.refreshOnConnect = false;
        Q_EMIT phoneReturned();
    }
}

void ConnectionManager::endPhone()
{
    if (!m_phone)
        return;
    // Cleared before hangUp, so phone() already reads null for anything reacting to the hang-up or
    // to phoneLeft.
    Phone *gone = std::exchange(m_phone, nullptr);
    gone->hangUp();
    // Later: the leaving may be reported from inside one of its own calls.
    gone->deleteLater();
    m_state.refreshOnConnect = true;
    Q_EMIT phoneLeft();
}

void ConnectionManager::reconnect()
{
    m_link.dropCommandClient(m_link.phoneAddress());
    m_link.dropDataClient(m_link.phoneDataAddress());
    sendAnnounce();
}

void ConnectionManager::takeDataClient(const QString &address)
{
    const QString previous = m_link.phoneDataAddress();
    // A different earlier data client idles out instead of being dropped; the same address
    // arriving again keeps its place.
    if (!previous.isEmpty() && previous != address)
        m_link.startIdleClose(previous);
    m_link.acceptPhone(m_link.phoneAddress(), address);
    m_link.stopIdleClose(address);
    // A data client with no command client beside it leaves the phone unpaired; becomePhone pairs
    // it once a command client from its host arrives.
    m_paired = !m_link.phoneAddress().isEmpty();
}

void ConnectionManager::commandClientLeft(const QString &address)
{
    if (address != m_link.phoneAddress()) {
        // A candidate or a client the phone replaced: the phone is still here.
        forgetCandidateClient(address);
        return;
    }
    // Both addresses go first, so connected() already reads false when phoneLeft and
    // connectedChanged are emitted.
    m_link.acceptPhone({}, {});
    m_paired = false;
    endPhone();
    Q_EMIT connectedChanged(false);
    // A connection lost any other way than by the user invites the phone back.
    m_leaveAnnouncements->request([this] {
        if (!m_userDisconnected)
            announceEverywhere();
    });
}

void ConnectionManager::dataClientEntered(const QString &address)
{
    // Judged against the command client present now; one that arrives later checks a
    // data client that came first.
    const QString host = hostOf(address);
    const QString phoneHost = hostOf(m_link.phoneAddress());
    if (phoneHost.isEmpty() || host == phoneHost) {
        takeDataClient(address);
        return;
    }
    // An unpaired phone from another host still holds the place, so this data client has no
    // candidate to join and is dropped outright.
    if (!m_paired) {
        qCDebug(lcLink) << "dropped a data client from a foreign host:" << address;
        m_link.dropDataClient(address);
        return;
    }
    const QString replaced = std::exchange(m_candidates[host].data, address);
    if (!replaced.isEmpty())
        m_link.startIdleClose(replaced);
    considerCandidates();
}

void ConnectionManager::dataClientLeft(const QString &address)
{
    // Only the data address is cleared; the phone stays connected and m_paired stays set, since
    // only the command client's leaving disconnects.
    if (address == m_link.phoneDataAddress())
        m_link.acceptPhone(m_link.phoneAddress(), {});
    else
        forgetCandidateClient(address);
}

void ConnectionManager::forgetCandidateClient(const QString &address)
{
    const QString host = hostOf(address);
    const auto candidate = m_candidates.find(host);
    if (candidate == m_candidates.end())
        return;
    // The address must match one of the host's slots exactly: an older client whose slot a newer
    // one took changes nothing here.
    if (candidate->command == address)
        candidate->command.clear();
    else if (candidate->data == address)
        candidate->data.clear();
    else
        return;
    if (candidate->command.isEmpty() && candidate->data.isEmpty())
        m_candidates.erase(candidate);
    // Leaving while asked about: the question goes, and the host is not asked again soon,
    // so connecting and closing in a loop cannot raise question after question.
    if (host == m_askedHost)
        endQuestionWithoutYes(host);
}

QString ConnectionManager::candidateQuestion(const QString &host)
{
    // The same text asks and withdraws the question, so both must build it identically.
    return tr("%1 想连接本机,是否允许?").arg(host);
}

bool ConnectionManager::heldOff(const QString &host) const
{
    const auto quiet = m_quietHosts.constFind(host);
    // A default QDeadlineTimer has already expired, so nothing is held off until a question first
    // ends without a Yes.
    return !m_questionQuiet.hasExpired() || (quiet != m_quietHosts.cend() && !quiet->hasExpired());
}

void ConnectionManager::considerCandidates()
{
    QString toAsk;
    QStringList sentAway;
    for (auto candidate = m_candidates.cbegin(); candidate != m_candidates.cend(); ++candidate) {
        const QString &host = candidate.key();
        if (candidate->command.isEmpty() || candidate->data.isEmpty() || host == m_askedHost)
            continue;
        // Example: hosts B and C both complete, nothing asked, neither held off: whichever the
        // hash visits first is asked and the other sent away; had a question been up already, both
        // would go.
        if (!m_askedHost.isEmpty() || !toAsk.isEmpty() || heldOff(host))
            sentAway.append(host);
        else
            toAsk = host;
    }
    // Sent away after the walk, since sendAway removes entries from the hash being walked.
    for (const QString &host : std::as_const(sentAway)) {
        qCDebug(lcLink) << "sent a candidate away unasked:" << host;
        sendAway(host);
    }
    if (toAsk.isEmpty())
        return;
    m_askedHost = toAsk;
    const Candidate &candidate = m_candidates[toAsk];
    // Not closed for idling while the user thinks it over; the question's own time limit
    // ends it instead.
    m_link.stopIdleClose(candidate.command);
    m_link.stopIdleClose(candidate.data);
    m_questionTimeout->start();
    m_prompter.askRiskyYesNo(candidateQuestion(toAsk), [this, toAsk](bool yes) { answerCandidate(toAsk, yes); });
}

void ConnectionManager::sendAway(const QString &host)
{
    // Removed before the drops, so the leave reports of its clients find no entry and cannot end a
    // question again.
    const Candidate candidate = m_candidates.take(host);
    m_link.dropCommandClient(candidate.command);
    m_link.dropDataClient(candidate.data);
}

void ConnectionManager::endQuestionWithoutYes(const QString &host)
{
    m_questionTimeout->stop();
    m_prompter.withdraw(candidateQuestion(host));
    m_askedHost.clear();
    // Expired holds go first, so the table keeps only the hosts held off now.
    m_quietHosts.removeIf([](const auto &quiet) { return quiet.value().hasExpired(); });
    // The host is held off for refusedHostQuietMs and every host for questionQuietMs; insert
    // replaces any hold the host still had.
    m_quietHosts.insert(host, QDeadlineTimer(refusedHostQuietMs));
    m_questionQuiet = QDeadlineTimer(questionQuietMs);
    // A candidate that left was already removed by forgetCandidateClient.
    if (m_candidates.contains(host))
        sendAway(host);
}

void ConnectionManager::answerCandidate(const QString &host, bool yes)
{
    // A late answer to a question already withdrawn or timed out finds another host asked, or
    // none, and is ignored.
    if (host != m_askedHost)
        return;
    if (yes) {
        m_questionTimeout->stop();
        // Cleared first, so becomePhone does not withdraw a question that has just been answered.
        m_askedHost.clear();
        becomePhone(m_candidates.value(host).command);
    } else {
        endQuestionWithoutYes(host);
    }
}

bool ConnectionManager::guard(std::function<void()> answered)
{
    if (connected())
        return true;
    // While disconnected, false comes back at once and the request is not made; answered runs
    // after either answer, so the caller can go on.
    m_prompter.askYesNo(tr("已经断开,是否重新连接?"), [this, answered = std::move(answered)](bool yes) {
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
    m_prompter.askYesNo(tr("已经连接上手机,要断开与手机的连接吗?"), [this](bool yes) {
        if (!yes)
            return;
        // Set before the drops, so the leave announcement and search answers they would bring stay
        // silent until sendAnnounce clears it.
        m_userDisconnected = true;
        m_link.dropCommandClient(m_link.phoneAddress());
        m_link.dropDataClient(m_link.phoneDataAddress());
    });
}
