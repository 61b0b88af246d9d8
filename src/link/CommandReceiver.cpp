#include "CommandReceiver.h"

#include "Frame.h"
#include "GbkCodec.h"
#include "Messages.h"
#include "PhoneLink.h"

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
    { msg::deleteFileOk, &CommandReceiver::refreshRequested },
    { msg::localMoveOk, &CommandReceiver::moveContinued },
    { msg::newFolderOk, &CommandReceiver::refreshRequested },
    { msg::deleteDirOk, &CommandReceiver::refreshRequested },
};
} // namespace

CommandReceiver::CommandReceiver(PhoneLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
    connect(&link, &PhoneLink::commandBytesReceived, this, &CommandReceiver::receive);
}

void CommandReceiver::receive(const QByteArray &bytes, const QString &address)
{
    if (m_commandBuffer.size() + bytes.size() > maxCommandBufferSize) {
        qCDebug(lcLink) << "command frame beyond" << maxCommandBufferSize << "bytes, dropping" << address;
        m_commandBuffer.clear();
        m_link.dropCommandClient(address);
        return;
    }
    const std::optional<QByteArray> accumulation = frame::takeFrame(m_commandBuffer, bytes);
    if (!accumulation)
        return;
    // Frames that arrived together are each a message of their own.
    for (const QByteArray &payload : frame::splitMessages(*accumulation)) {
        const std::optional<QString> text = gbk::decode(payload);
        if (!text) {
            qCDebug(lcLink) << "ignored a command that is not GBK text from" << address;
            continue;
        }
        handle(*text);
    }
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
