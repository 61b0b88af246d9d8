/*
 * Runs the phone side of the link. start binds the finder and the phone port and enters Searching.
 * An announcement moves it to Connecting with two sockets. When both connect it is Connected, and
 * any loss or error returns it to Searching through dropLink, which resets all link state. Command
 * frames are cut by m_commandReader, decoded from GBK, parsed and dispatched to storage operations
 * or to runs of files and thumbnails, each item sent on one continue request. Every answer and
 * data frame goes out through release, which keeps them in request order in m_held, delayed by the
 * answer delay and holdBack.
 */
#include "PhonePeer.h"

#include "PeerLog.h"
#include "PeerRequests.h"
#include "Thumbnail.h"

#include "protocol/Messages.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QSysInfo>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype loggedTextLength = 200;

QString shortened(const QString &text)
{
    // A 250-character text is logged as its first 200 characters plus "...".
    return text.size() <= loggedTextLength ? text : text.first(loggedTextLength) + u"..."_s;
}
} // namespace

PhonePeer::PhonePeer(const QString &rootDir, const QString &identifier, const NetworkConfig &network, QObject *parent)
    : QObject(parent)
    , m_storage(rootDir)
    , m_identifier(identifier)
    , m_network(network)
    , m_finder(network)
    , m_sender([this] { return m_state == State::Connected ? m_data.data() : nullptr; })
{
    // m_clock is the time base for every due time in m_held and for m_holdUntilMs.
    m_clock.start();
    m_heldTimer.setSingleShot(true);
    connect(&m_heldTimer, &QTimer::timeout, this, &PhonePeer::sendHeld);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(connectTimeoutMs);
    // onConnectionLost drops both sockets and goes back to searching.
    connect(&m_connectTimer, &QTimer::timeout, this,
        [this] { onConnectionLost(u"the PC did not accept both connections in time"_s); });
    connect(&m_finder, &PcFinder::pcAnnounced, this, &PhonePeer::onPcAnnounced);
    connect(&m_finder, &PcFinder::problem, this, &PhonePeer::refuse);
    connect(&m_phoneServer, &QTcpServer::newConnection, this, &PhonePeer::onPhonePortConnection);
    connect(&m_sender, &DataFrameSender::problem, this, &PhonePeer::refuse);
    // Data written counts as an exchange for quietMs.
    connect(&m_sender, &DataFrameSender::contentWritten, this, [this] { m_lastExchange.start(); });
    connect(&m_receiver, &UploadReceiver::problem, this, &PhonePeer::refuse);
    connect(&m_receiver, &UploadReceiver::stored, this, &PhonePeer::fileStored);
    // For the last frame, with m_continueBeforeDone set, a continueSending comes before
    // filesReceived. Every other frame is answered with continueSending alone.
    connect(&m_receiver, &UploadReceiver::frameTaken, this, [this](bool last) {
        if (last && m_continueBeforeDone)
            answer(msg::continueSending);
        answer(last ? msg::filesReceived : msg::continueSending);
    });
}

PhonePeer::~PhonePeer()
{
    dropLink();
}

QString PhonePeer::defaultIdentifier()
{
    QString id;
    // Only ASCII letters, digits, "-", "." and "_" are kept, so the host "my phone" gives
    // "myphone". Nothing left means the fallback name.
    for (QChar c : QSysInfo::machineHostName()) {
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_'))
            id.append(c);
    }
    return id.isEmpty() ? u"dozozadur-phone"_s : id;
}

bool PhonePeer::identifierTravels(QStringView identifier)
{
    // It ends up in an INI key on the PC as well.
    return !identifier.isEmpty() && PhoneStorage::nameTravels(identifier) && !identifier.contains(u'=')
        && !identifier.contains(u'[') && !identifier.contains(u']');
}

bool PhonePeer::start(QString *error)
{
    // fail stores the reason only when error is non-null, and always returns false.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The checks run in order, and the first failure is the one reported.
    if (!m_storage.isValid())
        return fail(u"the storage folder does not exist"_s);
    if (!identifierTravels(m_identifier))
        return fail(u"the identifier \"%1\" is unusable: it must be GBK text without \"|\", \"*\", \"=\", "
                    "\"[\", \"]\" or control characters"_s.arg(m_identifier));
    QString reason;
    if (!m_finder.start(&reason))
        return fail(reason);
    if (!m_phoneServer.listen(m_network.listenAddress, m_network.phonePort()))
        return fail(u"cannot listen on TCP %1:%2: %3"_s.arg(m_network.listenAddress.toString())
                        .arg(m_network.phonePort())
                        .arg(m_phoneServer.errorString()));
    // Searching begins only once both the announce port and the phone port are held.
    m_state = State::Searching;
    m_finder.setSearching(true);
    qCInfo(lcPhonePeer).noquote() << u"serving %1 as %2, searching for the PC on port %3"_s
                                         .arg(m_storage.root(), PhoneStorage::mountPoint)
                                         .arg(m_network.searchPort());
    return true;
}

void PhonePeer::onPcAnnounced(const QHostAddress &announced)
{
    // Announcements are ignored while connecting or connected; reconnect sets Searching before it
    // calls here.
    if (m_state != State::Searching)
        return;
    // Pinned to loopback, the peer reaches nothing else whatever the PC announces.
    QHostAddress address = announced;
    if (m_network.listenAddress.isLoopback() && !announced.isLoopback()) {
        qCInfo(lcPhonePeer).noquote() << u"the PC announced %1; connecting on loopback instead"_s.arg(
            announced.toString());
        address = QHostAddress(QHostAddress::LocalHost);
    }
    m_state = State::Connecting;
    m_finder.setSearching(false);
    // Bytes left from an earlier link must not join the new link's first frame.
    m_commandReader.clear();
    m_command = new QTcpSocket(this);
    m_data = new QTcpSocket(this);
    // Both sockets share the handlers, so a loss on either one ends the link.
    for (QTcpSocket *socket : { m_command.data(), m_data.data() }) {
        connect(socket, &QTcpSocket::connected, this, &PhonePeer::onSocketConnected);
        connect(
            socket, &QTcpSocket::disconnected, this, [this] { onConnectionLost(u"the PC closed the connection"_s); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { onConnectionLost(socket->errorString()); });
    }
    connect(m_command, &QTcpSocket::readyRead, this, &PhonePeer::onCommandData);
    // The data socket is read by m_receiver; here its traffic only counts as an exchange.
    connect(m_data, &QTcpSocket::readyRead, this, [this] { m_lastExchange.start(); });
    // One timeout covers both connects, and onSocketConnected stops it.
    m_connectTimer.start();
    m_command->connectToHost(address, m_network.commandPort());
    // A failure reported at once has dropped both sockets already.
    if (m_data)
        m_data->connectToHost(address, m_network.dataPort());
}

void PhonePeer::onSocketConnected()
{
    // This runs on each socket's connected signal and goes on only once both are up, whichever
    // comes second.
    if (m_state != State::Connecting || m_command->state() != QAbstractSocket::ConnectedState
        || m_data->state() != QAbstractSocket::ConnectedState)
        return;
    m_connectTimer.stop();
    m_state = State::Connected;
    m_lastExchange.start();
    // The receiver gets the data socket only when the link is complete.
    m_receiver.setSocket(m_data);
    qCInfo(lcPhonePeer).noquote() << u"connected to the PC at %1"_s.arg(m_command->peerAddress().toString());
    Q_EMIT connected();
    // The PC may have spoken before the data channel was up.
    onCommandData();
}

void PhonePeer::onConnectionLost(const QString &reason)
{
    // Both sockets may report the same loss, and only the first report acts; dropLink also cuts
    // their signals.
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    // disconnected is emitted only after a connected, so the two signals stay paired.
    const bool wasConnected = m_state == State::Connected;
    dropLink();
    qCInfo(lcPhonePeer).noquote() << u"link to the PC ended: %1; searching again"_s.arg(reason);
    m_state = State::Searching;
    m_finder.setSearching(true);
    if (wasConnected)
        Q_EMIT disconnected();
}

void PhonePeer::dropLink()
{
    m_connectTimer.stop();
    m_sender.clear();
    m_receiver.setSocket(nullptr);
    for (QTcpSocket *socket : { m_command.data(), m_data.data() }) {
        if (!socket)
            continue;
        // Signals raised while the socket is aborted no longer reach this peer.
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        // deleteLater, because this may run inside a handler of that very socket's signal.
        socket->deleteLater();
    }
    m_command.clear();
    m_data.clear();
    m_commandReader.clear();
    m_runItems.clear();
    m_runNext = 0;
    m_held.clear();
    m_heldTimer.stop();
    m_holdUntilMs = 0;
    // quietMs reports -1 until the next link.
    m_lastExchange.invalidate();
    // A cut file is removed only on cutDone or on the next cut, so a lost link keeps it on the
    // phone.
    if (!m_pendingCut.isEmpty())
        qCInfo(lcPhonePeer).noquote() << u"%1 was cut but the PC never moved on; it stays"_s.arg(m_pendingCut);
    m_pendingCut.clear();
}

void PhonePeer::onPhonePortConnection()
{
    // The PC connects here and never says anything; the connection is only held.
    while (QTcpSocket *socket = m_phoneServer.nextPendingConnection()) {
        // Whatever arrives is read and discarded so it does not pile up; the socket deletes itself
        // when it closes.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void PhonePeer::refuse(const QString &reason)
{
    qCWarning(lcPhonePeer).noquote() << reason;
    Q_EMIT requestRefused(reason);
}

bool PhonePeer::sendCommand(QStringView text)
{
    // The GBK check comes before the state check, so text without a GBK form is reported even when
    // not connected.
    const auto bytes = gbk::encode(text);
    if (!bytes) {
        refuse(u"a message has no GBK form and is not sent: %1"_s.arg(shortened(text.toString())));
        return false;
    }
    if (!m_command || m_state != State::Connected)
        return false;
    // If the command backlog exceeds maxCommandBacklog, the PC is taken to have stopped reading
    // and the link is dropped.
    if (m_command->bytesToWrite() > maxCommandBacklog) {
        refuse(u"the PC reads none of the answers; the link is dropped"_s);
        onConnectionLost(u"answers piled up unread"_s);
        return false;
    }
    m_command->write(frame::build(*bytes));
    return true;
}

bool PhonePeer::sendText(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (m_state != State::Connected) {
        qCWarning(lcPhonePeer).noquote() << u"not connected to a PC; the text is not sent"_s;
        return false;
    }
    return sendCommand(msg::textMessage(text));
}

void PhonePeer::onCommandData()
{
    if (m_state != State::Connected || !m_command)
        return;
    const QByteArray bytes = m_command->readAll();
    if (bytes.isEmpty())
        return;
    m_lastExchange.start();
    const CommandFrameReader::Taken taken = m_commandReader.feed(bytes);
    // An endless frame cannot be resynchronised, so the whole link goes.
    if (taken.overflowed) {
        refuse(u"a command frame grew beyond %1 bytes without ending"_s.arg(CommandFrameReader::maxPendingBytes));
        onConnectionLost(u"the command channel carried nonsense"_s);
        return;
    }
    // Frames that lack the start marker are reported, but the payloads taken with them are still
    // handled.
    if (taken.withoutStartMarker > 0)
        refuse(u"a command frame does not begin with the start marker"_s);
    for (const QByteArray &message : taken.payloads) {
        // A handler may drop the link, for example on a command backlog; the remaining payloads
        // are then discarded.
        if (m_state != State::Connected)
            return;
        handleMessage(message);
    }
}

void PhonePeer::handleMessage(const QByteArray &payload)
{
    const auto text = gbk::decode(payload);
    if (!text) {
        // At most the first 200 bytes are logged, as hex.
        refuse(u"a command that is not GBK text: %1"_s.arg(
            QString::fromLatin1(payload.first(std::min<qsizetype>(payload.size(), loggedTextLength)).toHex(' '))));
        return;
    }
    const auto command = peer::parseCommand(*text);
    if (!command) {
        refuse(u"an unknown request: %1"_s.arg(shortened(*text)));
        return;
    }
    const QStringView token = command->token;
    const QString &arguments = command->arguments;
    // rename sends no answer at all. disconnect is only logged; the link ends when the PC closes
    // its sockets.
    if (token == msg::expandDir) {
        listFolder(arguments);
    } else if (token == msg::copyToPhone) {
        announceUpload(arguments);
    } else if (token == msg::copyToPc) {
        startRun(RunKind::Files, peer::splitLines(arguments));
    } else if (token == msg::thumbnails) {
        startRun(RunKind::Thumbnails, peer::splitLines(arguments));
    } else if (token == msg::continueSending) {
        sendNextOfRun();
    } else if (token == msg::cutToPc) {
        cutToPc(arguments);
    } else if (token == msg::cutDone) {
        finishPendingCut();
    } else if (token == msg::deletePhoneFiles) {
        applyEach(peer::splitLines(arguments), &PhoneStorage::removeFile, u"deleting a file", msg::deleteFileOk);
    } else if (token == msg::deletePhoneDirs) {
        applyEach(peer::splitLines(arguments), &PhoneStorage::removeFolder, u"deleting a folder", msg::deleteDirOk);
    } else if (token == msg::newFolder) {
        // The whole argument text is one path; it is not split into lines.
        applyEach({ arguments }, &PhoneStorage::makeFolder, u"new folder", msg::newFolderOk);
    } else if (token == msg::localMove) {
        movePair(arguments, msg::localMoveOk);
    } else if (token == msg::rename) {
        movePair(arguments, {});
    } else if (token == msg::text) {
        Q_EMIT textReceived(arguments);
    } else if (token == msg::disconnect) {
        qCInfo(lcPhonePeer).noquote() << u"the PC is closing"_s;
    }
}

void PhonePeer::listFolder(const QString &phoneFolder)
{
    // A refused folder still gets an answer, an empty listing, so every listing request is
    // answered.
    PhoneStorage::Listing result = m_storage.list(phoneFolder);
    if (!result.refusal.isEmpty())
        refuse(u"listing %1: %2; an empty listing is sent"_s.arg(phoneFolder, result.refusal));
    // The user of the peer learns which entries the PC cannot be shown, and why.
    for (const QString &skipped : std::as_const(result.skipped))
        qCInfo(lcPhonePeer).noquote() << u"not listed: %1"_s.arg(skipped);
    result.listing.identifier = m_identifier;
    answer(msg::buildListing(result.listing), Sent::listing);
}

void PhonePeer::announceUpload(const QString &arguments)
{
    const peer::UploadAnnouncement announcement = peer::parseUploadAnnouncement(arguments);
    if (!announcement.error.isEmpty()) {
        refuse(u"upload refused: %1"_s.arg(announcement.error));
        return;
    }
    QList<UploadReceiver::Expected> frames;
    for (const peer::UploadLine &line : announcement.lines) {
        // A refused target is still expected, with an empty local path, so the frames after it
        // keep their positions.
        const PhoneStorage::Location target = m_storage.writableFile(line.phonePath);
        if (!target.ok())
            refuse(u"upload to %1 refused: %2; its frame will be dropped"_s.arg(line.phonePath, target.refusal));
        frames.append({ line.frameLength, target.ok() ? target.localPath : QString(), line.phonePath });
    }
    m_receiver.expect(frames);
}

void PhonePeer::startRun(RunKind kind, const QStringList &items)
{
    // A new run replaces the old one, and the old run's unsent items are lost.
    if (m_runNext < m_runItems.size())
        qCInfo(lcPhonePeer).noquote() << u"a new request drops %1 items still unsent"_s.arg(
            m_runItems.size() - m_runNext);
    m_runKind = kind;
    m_runItems = items;
    m_runNext = 0;
    // The first item goes out at once; each later one waits for a continueSending.
    sendNextOfRun();
}

void PhonePeer::sendNextOfRun()
{
    if (m_runNext >= m_runItems.size()) {
        refuse(u"asked for the next item with nothing left to send"_s);
        return;
    }
    // The index moves on before sending, so a refused item is not tried again.
    const QString item = m_runItems[m_runNext++];
    if (m_runKind == RunKind::Files)
        sendFileFrame(item);
    else
        sendThumbnail(item);
}

bool PhonePeer::sendFileFrame(const QString &phonePath)
{
    const PhoneStorage::Location file = m_storage.readableFile(phonePath);
    if (!file.ok()) {
        // The PC pairs frames with targets by position, so something must still come.
        refuse(u"sending %1 refused: %2; an empty frame is sent"_s.arg(phonePath, file.refusal));
        // The empty payload stands in for the refused file.
        release(Sent::fileFrame, [this] { m_sender.sendPayload({}); });
        return false;
    }
    // Read when its turn comes: a late frame carries the file as it is then.
    release(Sent::fileFrame, [this, path = file.localPath] { m_sender.sendFile(path); });
    return true;
}

void PhonePeer::sendThumbnail(const QString &line)
{
    QByteArray picture;
    if (line != msg::notPicture) {
        const PhoneStorage::Location file = m_storage.readableFile(line);
        if (!file.ok()) {
            refuse(u"thumbnail of %1 refused: %2"_s.arg(line, file.refusal));
        } else {
            picture = thumbnail::make(file.localPath);
            if (picture.isEmpty())
                qCInfo(lcPhonePeer).noquote() << u"%1 is not a picture that can be read"_s.arg(line);
        }
    }
    // Every failure sends noThumbnail, so each request gets one frame back.
    if (picture.isEmpty())
        picture = msg::noThumbnail.toByteArray();
    release(Sent::picture, [this, picture] { m_sender.sendPayload(picture); });
}

void PhonePeer::cutToPc(const QString &phonePath)
{
    // The same file asked for again did not reach the PC (its cut stopped there): it
    // stays, and goes again.
    if (phonePath != m_pendingCut)
        finishPendingCut();
    // Only a file that was sent becomes the pending cut; a refused one is never removed.
    if (sendFileFrame(phonePath))
        m_pendingCut = phonePath;
}

void PhonePeer::finishPendingCut()
{
    if (m_pendingCut.isEmpty())
        return;
    // The file is removed only after the PC has confirmed the cut or gone on to another file.
    const QString failure = m_storage.removeFile(m_pendingCut);
    if (!failure.isEmpty())
        refuse(u"removing the cut file: %1"_s.arg(failure));
    m_pendingCut.clear();
}

// The PC only refreshes on the success answer and has no failure answer to wait for,
// so the answer always comes; what failed is logged and the refreshed listing shows it.
void PhonePeer::applyEach(
    const QStringList &phonePaths, StorageOperation operation, QStringView what, QStringView answer)
{
    for (const QString &path : phonePaths) {
        // Each path is tried, and one failure does not stop the rest.
        const QString failure = (m_storage.*operation)(path);
        if (!failure.isEmpty())
            refuse(what + u": "_s + failure);
    }
    // The parameter answer hides the member function, hence this->.
    this->answer(answer);
}

void PhonePeer::movePair(const QString &arguments, QStringView answer)
{
    const auto pair = peer::splitPair(arguments);
    const QString failure = pair ? m_storage.move(pair->first, pair->second)
                                 : u"no \"|*|\" between source and target: %1"_s.arg(shortened(arguments));
    if (!failure.isEmpty())
        refuse(u"moving: %1"_s.arg(failure));
    if (!answer.isEmpty())
        this->answer(answer);
}

void PhonePeer::setAnswerDelay(AnswerDelay delay)
{
    m_answerDelay = std::move(delay);
}

void PhonePeer::holdBack(int ms)
{
    // A negative ms holds nothing beyond now. Items already held are pushed to at least the new
    // time, so the timer is set again.
    m_holdUntilMs = m_clock.elapsed() + std::max(0, ms);
    for (Held &item : m_held)
        item.dueMs = std::max(item.dueMs, m_holdUntilMs);
    if (!m_held.empty())
        scheduleHeld();
}

qint64 PhonePeer::quietMs() const
{
    // -1 means not connected, or no exchange yet.
    return m_state == State::Connected && m_lastExchange.isValid() ? m_lastExchange.elapsed() : -1;
}

void PhonePeer::reconnect()
{
    if (m_state != State::Connected || !m_command)
        return;
    // The address is taken before dropLink clears m_command.
    const QHostAddress pc = m_command->peerAddress();
    dropLink();
    qCInfo(lcPhonePeer).noquote() << u"dropped the link; connecting to the PC at %1 again"_s.arg(pc.toString());
    m_state = State::Searching;
    Q_EMIT disconnected();
    onPcAnnounced(pc);
}

void PhonePeer::answer(QStringView text, Sent what)
{
    // The text is copied, because the view may not outlive a delay.
    release(what, [this, text = text.toString()] { sendCommand(text); });
}

void PhonePeer::release(Sent what, std::function<void()> send)
{
    const qint64 now = m_clock.elapsed();
    // For example, now 1000, delay 300 and hold 0 give due 1300. A negative delay counts as 0.
    qint64 due = std::max(now + (m_answerDelay ? std::max(0, m_answerDelay(what)) : 0), m_holdUntilMs);
    // Sending at once is allowed only with nothing held, so no item overtakes one ahead of it.
    if (m_held.empty() && due <= now) {
        goOut(what, send);
        return;
    }
    // Never before the one ahead of it: the PC pairs answers with requests by order.
    if (!m_held.empty())
        due = std::max(due, m_held.back().dueMs);
    m_held.push_back({ due, what, std::move(send) });
    // The timer starts only for the first held item; sendHeld reschedules it for the items after.
    if (m_held.size() == 1)
        scheduleHeld();
}

void PhonePeer::scheduleHeld()
{
    // An overdue front fires after 0 ms.
    m_heldTimer.start(int(std::max<qint64>(0, m_held.front().dueMs - m_clock.elapsed())));
}

void PhonePeer::sendHeld()
{
    // All items that are due go out in one pass, in order.
    while (!m_held.empty() && m_held.front().dueMs <= m_clock.elapsed()) {
        const Held item = std::move(m_held.front());
        m_held.pop_front();
        goOut(item.what, item.send);
    }
    if (!m_held.empty())
        scheduleHeld();
}

void PhonePeer::goOut(Sent what, const std::function<void()> &send)
{
    // The exchange time and the sent signal follow the actual send.
    send();
    m_lastExchange.start();
    Q_EMIT sent(what);
}
