#include "CommandReceiver.h"

#include "protocol/Messages.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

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

CommandReceiver::CommandReceiver(PhoneLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
    connect(&link, &PhoneLink::commandBytesReceived, this, &CommandReceiver::receive);
    connect(&link, &PhoneLink::commandClientLeft, this, &CommandReceiver::forget);
}

void CommandReceiver::receive(const QByteArray &bytes, const QString &address)
{
    const CommandFrameReader::Taken taken = m_readers[address].feed(bytes);
    if (taken.overflowed) {
        qCDebug(lcLink) << "command frame beyond" << CommandFrameReader::maxPendingBytes << "bytes, dropping"
                        << address;
        m_readers.remove(address);
        m_link.dropCommandClient(address);
        return;
    }
    if (taken.withoutStartMarker > 0)
        qCDebug(lcLink) << taken.withoutStartMarker << "command frames without the start marker from" << address;
    for (const QByteArray &payload : taken.payloads) {
        std::optional<QString> text = gbk::decode(payload);
        if (!text) {
            // Shown with replacement characters rather than thrown away: a listing must
            // still replace the folder the path box has already left.
            qCDebug(lcLink) << "a command from" << address << "holds bytes that are not GBK";
            text = gbk::decodeLossy(payload);
        }
        // Only the phone is listened to; any other client that speaks the protocol is
        // merely kept from idling out.
        if (address != m_link.phoneAddress()) {
            qCDebug(lcLink) << "ignored a command from a client that is not the phone:" << address;
            m_link.heardFrom(address);
            continue;
        }
        handle(*text);
    }
}

void CommandReceiver::forget(const QString &address)
{
    m_readers.remove(address);
}

void CommandReceiver::handle(const QString &text)
{
    for (const Reply &reply : replies) {
        if (text.contains(reply.token)) {
            Q_EMIT(this->*reply.signal)();
            return;
        }
    }
    if (text.contains(msg::text)) {
        Q_EMIT textReceived(QString(text).remove(msg::text.toString()));
        return;
    }
    Q_EMIT listingReceived(text);
}
