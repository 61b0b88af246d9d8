#include "CommandReceiver.h"

#include "platform/FreedMemory.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {
struct Reply
{
    QStringView token;
    void (CommandReceiver::*signal)();
};

// The phone's replies in the order they are tested; the first token found decides.
// A text typed on the phone that contains one of these is taken as that reply.
constexpr Reply replies[] = {
    { msg::filesReceived, &CommandReceiver::uploadFinished },
    { msg::continueSending, &CommandReceiver::uploadContinued },
    { msg::deleteFileOk, &CommandReceiver::fileDeleted },
    { msg::localMoveOk, &CommandReceiver::moveContinued },
    { msg::newFolderOk, &CommandReceiver::folderCreated },
    { msg::deleteDirOk, &CommandReceiver::folderDeleted },
};
} // namespace

CommandReceiver::CommandReceiver(PhoneLink &link, qsizetype maxListingEntries, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_maxListingEntries(maxListingEntries)
{
    m_reader.setMaxThreadCount(1);
    connect(&link, &PhoneLink::commandBytesReceived, this, &CommandReceiver::receive);
    connect(&link, &PhoneLink::commandClientLeft, this, &CommandReceiver::forget);
}

void CommandReceiver::receive(const QByteArray &bytes, const QString &address)
{
    CommandFrameReader::Taken taken = m_readers[address].feed(bytes);
    if (taken.overflowed) {
        qCDebug(lcLink) << "command frame beyond" << CommandFrameReader::maxPendingBytes << "bytes, dropping"
                        << address;
        m_readers.remove(address);
        m_link.dropCommandClient(address);
        return;
    }
    if (taken.withoutStartMarker > 0)
        qCDebug(lcLink) << taken.withoutStartMarker << "command frames without the start marker from" << address;
    for (QByteArray &payload : taken.payloads) {
        // Only the phone is listened to; any other client that speaks the protocol is
        // merely kept from idling out, and what it says is not even decoded.
        if (address != m_link.phoneAddress()) {
            qCDebug(lcLink) << "ignored a command from a client that is not the phone:" << address;
            m_link.heardFrom(address);
            continue;
        }
        if (m_readings.isEmpty() && payload.size() < largeFrameBytes) {
            act(address, read(std::move(payload), m_maxListingEntries));
            continue;
        }
        const bool large = payload.size() >= largeFrameBytes;
        QFuture<Message> message
            = QtConcurrent::run(&m_reader, [payload = std::move(payload), maxEntries = m_maxListingEntries]() mutable {
                  return read(std::move(payload), maxEntries);
              });
        m_readings.append({ address, large, message });
        // Called at once when the message is already read, else later on this thread. At once,
        // it may take the reading off the list, so the future it is attached to is not the
        // list's: a future destroyed inside its own then() hung the window.
        message.then(this, [this](const Message &) { actOnReadMessages(); });
    }
}

void CommandReceiver::actOnReadMessages()
{
    // Whichever message's signal comes first, they are acted on oldest first.
    while (!m_readings.isEmpty() && m_readings.constFirst().message.isFinished()) {
        const Reading reading = m_readings.takeFirst();
        if (!reading.clientLeft)
            act(reading.address, reading.message.result());
        if (reading.large) {
            // The decoded text and its pieces are gone: their memory goes back to the
            // system rather than staying with the process.
            QMetaObject::invokeMethod(
                this, [] { freedMemory::giveBack(); }, Qt::QueuedConnection);
        }
    }
}

void CommandReceiver::forget(const QString &address)
{
    m_readers.remove(address);
    for (Reading &reading : m_readings) {
        if (reading.address == address)
            reading.clientLeft = true;
    }
}

CommandReceiver::Message CommandReceiver::read(QByteArray payload, qsizetype maxListingEntries)
{
    Message message;
    std::optional<QString> text = gbk::decode(payload);
    if (!text) {
        // Shown with replacement characters rather than thrown away: a listing must
        // still replace the folder the path box has already left.
        message.notGbk = true;
        text = gbk::decodeLossy(payload);
    }
    // Decoded once and no longer needed: its memory is not held beside the text's.
    payload = QByteArray();
    for (const Reply &reply : replies) {
        if (text->contains(reply.token)) {
            message.kind = Message::Kind::reply;
            message.reply = reply.signal;
            return message;
        }
    }
    if (text->contains(msg::text)) {
        message.kind = Message::Kind::text;
        message.text = text->remove(msg::text.toString());
        return message;
    }
    message.listing = msg::parseListing(*text, maxListingEntries);
    return message;
}

void CommandReceiver::act(const QString &address, const Message &message)
{
    // The phone may have changed while the message was read.
    if (address != m_link.phoneAddress()) {
        qCDebug(lcLink) << "a command read after its client stopped being the phone:" << address;
        return;
    }
    if (message.notGbk)
        qCDebug(lcLink) << "a command from" << address << "holds bytes that are not GBK";
    switch (message.kind) {
    case Message::Kind::reply:
        Q_EMIT(this->*message.reply)();
        break;
    case Message::Kind::text:
        Q_EMIT textReceived(message.text);
        break;
    case Message::Kind::listing:
        Q_EMIT listingReceived(message.listing);
        break;
    }
}
