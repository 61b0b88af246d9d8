/*
 * Holds one connection's conversation with the phone: asks wait in m_queue, pump sends them in
 * order, and each that expects an answer moves to m_unanswered. It stays there until a
 * CommandReceiver signal or a data frame of its kind arrives. Answers pair by kind with the oldest
 * request awaiting that kind, and each answer pumps again so the next request can go. Data frames
 * come through the DataRouter, which is given this object as its sink; the frame's request
 * supplies the real sink while its asker remains. hangUp cuts every connection and empties both
 * lists, after which ask refuses.
 */
#include "Phone.h"

#include "CommandReceiver.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <algorithm>

Phone::Phone(PhoneLink &link, CommandReceiver &receiver, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_receiver(receiver)
    , m_router(new DataRouter(
          link, [this]() -> DataFrameSink * { return this; }, this))
{
    const auto reply = [this](Answer kind) { return [this, kind] { answer(kind); }; };
    connect(&receiver, &CommandReceiver::fileDeleted, this, reply(Answer::filesDeleted));
    connect(&receiver, &CommandReceiver::folderDeleted, this, reply(Answer::foldersDeleted));
    connect(&receiver, &CommandReceiver::folderCreated, this, reply(Answer::folderCreated));
    connect(&receiver, &CommandReceiver::moveContinued, this, reply(Answer::moved));
    connect(&receiver, &CommandReceiver::uploadFinished, this, reply(Answer::uploadStored));
    connect(&receiver, &CommandReceiver::listingReceived, this,
        [this](const msg::DirectoryListing &listing) { answer(Answer::listing, listing); });
    // Each upload announces one file, which the phone calls its last: a "continue" in
    // between asks for nothing and is read past.
    connect(&receiver, &CommandReceiver::uploadContinued, this, [] { qCDebug(lcLink) << "read past a continue"; });
    // Only the phone's own clients restart the silence clock; bytes from a candidate do not.
    connect(&link, &PhoneLink::commandBytesReceived, this, [this](const QByteArray &, const QString &address) {
        if (address == m_link.phoneAddress())
            m_sinceHeard.start();
    });
    connect(&link, &PhoneLink::dataBytesReceived, this, [this](const QByteArray &, const QString &address) {
        if (address == m_link.phoneDataAddress())
            m_sinceHeard.start();
    });
}

Phone::Request Phone::Request::told(QString message)
{
    Request request;
    request.message = std::move(message);
    return request;
}

Phone::Request Phone::Request::answeredBy(QString message, Answer answer, Answered answered)
{
    Request request = told(std::move(message));
    request.answer = answer;
    request.answered = std::move(answered);
    return request;
}

Phone::Request Phone::Request::frame(QString message, DataFrameSink *sink, qint64 frameSize)
{
    Request request = answeredBy(std::move(message), Answer::frame);
    request.sink = sink;
    request.frameSize = frameSize;
    return request;
}

QTcpSocket *Phone::dataClient() const
{
    return m_hungUp ? nullptr : m_link.dataClient();
}

void Phone::hangUp()
{
    m_hungUp = true;
    // The router is cut from the link too, so no frame callback reaches this object while it waits
    // to be deleted.
    m_link.disconnect(this);
    m_link.disconnect(m_router);
    m_receiver.disconnect(this);
    m_queue.clear();
    // Callbacks of requests still owed never run.
    m_unanswered.clear();
    m_frameId = 0;
}

bool Phone::ask(const QObject *asker, Request request)
{
    if (m_hungUp)
        return false;
    if (!gbk::canEncode(request.message)) {
        qCWarning(lcLink) << "not asked, no GBK form:" << request.message;
        return false;
    }
    m_queue.push_back({ ++m_lastId, asker, std::move(request) });
    pump();
    return true;
}

bool Phone::askListing(
    const QObject *asker, QStringView phoneFolder, std::function<void(const msg::DirectoryListing &)> take)
{
    return ask(asker, Request::answeredBy(msg::expandDirRequest(phoneFolder), Answer::listing, std::move(take)));
}

void Phone::pump()
{
    // Re-entry guard: a send or a sent callback may ask again; the new request lands in m_queue
    // and the running loop takes it.
    if (m_pumping)
        return;
    m_pumping = true;
    while (!m_queue.empty()) {
        const Pending &front = m_queue.front();
        // Example: requests 5 and 6, with 6 following at once: after 5 is sent and owed, 6 goes
        // too; if 5 was skipped, m_lastSentId is not 5 and 6 waits until nothing is owed.
        const bool goesNow = m_unanswered.empty() || (front.request.followsAtOnce && m_lastSentId == front.id - 1);
        if (!goesNow)
            break;
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        // Nobody takes what was asked: a listing or a frame is not asked for any more.
        // A change of the phone's storage (a delete after a cut) still goes.
        const Answer kind = next.request.answer;
        if (!next.asker && (kind == Answer::listing || kind == Answer::frame))
            continue;
        if (!m_link.sendCommand(next.request.message)) {
            // The command client is gone: the phone is leaving, and this object with it.
            qCDebug(lcLink) << "the phone took no more requests";
            m_queue.clear();
            break;
        }
        m_lastSentId = next.id;
        // Restarted only when the first request becomes owed, so silentMs counts from the oldest
        // send or the last bytes heard.
        if (m_unanswered.empty())
            m_sinceHeard.start();
        // Copied because next is moved into m_unanswered below; it runs last, once the request is
        // recorded as owed.
        const std::function<void()> sent = next.request.sent;
        if (next.request.answer != Answer::none)
            m_unanswered.push_back(std::move(next));
        if (sent)
            sent();
    }
    m_pumping = false;
    if (m_queue.empty() && m_unanswered.empty())
        Q_EMIT idle();
}

void Phone::forget(const QObject *asker)
{
    // Queued requests of the asker are dropped; those already sent stay so later answers still
    // pair in order, but their callbacks are skipped.
    std::erase_if(m_queue, [asker](const Pending &pending) { return pending.asker == asker; });
    for (Pending &pending : m_unanswered) {
        if (pending.asker == asker)
            pending.asker = nullptr;
    }
}

bool Phone::waitsToBeSent(const QObject *asker, const QString &message) const
{
    return std::ranges::any_of(m_queue, [asker, &message](const Pending &pending) {
        return pending.asker == asker && pending.request.message == message;
    });
}

bool Phone::othersWaiting(const QObject *asker) const
{
    // Requests whose asker is gone do not count as others waiting.
    const auto other = [asker](const Pending &pending) { return pending.asker && pending.asker != asker; };
    return std::ranges::any_of(m_queue, other) || std::ranges::any_of(m_unanswered, other);
}

qint64 Phone::silentMs() const
{
    return m_unanswered.empty() ? -1 : m_sinceHeard.elapsed();
}

Phone::Requests::iterator Phone::oldestAwaiting(Answer kind)
{
    // Oldest first per kind: a listing answers the oldest listing request even while an older
    // request of another kind is owed.
    return std::ranges::find_if(
        m_unanswered, [kind](const Pending &pending) { return pending.request.answer == kind; });
}

void Phone::answer(Answer kind, const msg::DirectoryListing &listing)
{
    const auto request = oldestAwaiting(kind);
    if (request == m_unanswered.end()) {
        if (kind == Answer::listing)
            Q_EMIT unaskedListing(listing);
        else
            Q_EMIT unaskedChange();
        return;
    }
    // Taken out and erased before its callback, which may ask again and change m_unanswered; pump
    // then sends what waited behind it.
    const Pending answered = std::move(*request);
    m_unanswered.erase(request);
    if (answered.asker && answered.request.answered)
        answered.request.answered(listing);
    pump();
}

Phone::Requests::iterator Phone::frameRequest()
{
    return std::ranges::find_if(m_unanswered, [this](const Pending &pending) { return pending.id == m_frameId; });
}

DataFrameSink *Phone::frameTaker()
{
    const auto request = frameRequest();
    // No sink once the asker has gone; the frame is still read and still answers its request.
    return request != m_unanswered.end() && request->asker ? request->request.sink : nullptr;
}

qint64 Phone::frameStarted()
{
    m_frameSizeDiffered = false;
    // Frames pair with the oldest frame request, and m_frameId names it for the calls that follow
    // until endFrame.
    const auto request = oldestAwaiting(Answer::frame);
    if (request == m_unanswered.end()) {
        m_frameId = 0;
        qCDebug(lcData) << "a frame nobody asked for is read past";
        // -1 for a frame no request awaits; frameContent then accepts and drops its content.
        return -1;
    }
    m_frameId = request->id;
    if (DataFrameSink *sink = frameTaker())
        return sink->frameStarted();
    return request->request.frameSize;
}

bool Phone::frameContent(QByteArrayView content)
{
    DataFrameSink *sink = frameTaker();
    return !sink || sink->frameContent(content);
}

void Phone::frameSizeDiffered()
{
    if (DataFrameSink *sink = frameTaker())
        sink->frameSizeDiffered();
}

void Phone::frameEnded()
{
    if (DataFrameSink *sink = frameTaker())
        sink->frameEnded();
    endFrame(true);
}

void Phone::frameAbandoned()
{
    if (DataFrameSink *sink = frameTaker())
        sink->frameAbandoned();
    endFrame(false);
    // The data channel broke inside a frame the phone owed: nothing later on it can be
    // paired with a request any more, so the phone is sent away to connect afresh. Queued:
    // the drop ends this object, which is still on the stack.
    qCDebug(lcData) << "the data channel broke inside a frame; dropping the phone";
    QMetaObject::invokeMethod(
        this, [this] { m_link.dropCommandClient(m_link.phoneAddress()); }, Qt::QueuedConnection);
}

void Phone::endFrame(bool taken)
{
    const auto request = frameRequest();
    // Cleared before the callback and pump, so a later frame never finds this request.
    m_frameId = 0;
    if (request == m_unanswered.end())
        return;
    const Pending answered = std::move(*request);
    m_unanswered.erase(request);
    // Only a completed frame calls answered, with an empty listing; an abandoned one ends the
    // request without it.
    if (taken && answered.asker && answered.request.answered)
        answered.request.answered({});
    pump();
}
