#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class PhoneLink;

// Everything the phone says on the command channel comes in here. It assembles frames
// in commandBuffer, decodes each message once and recognises it by the first token of
// a fixed order that the text contains; the subsystems that act on a message listen
// to the signal for it.
class CommandReceiver final : public QObject
{
    Q_OBJECT

public:
    // A frame still waiting for its end marker may not grow beyond this. A listing of
    // tens of thousands of entries fits many times over.
    static constexpr qsizetype maxCommandBufferSize = 16 * 1024 * 1024;

    CommandReceiver(PhoneLink &link, QObject *parent = nullptr);

    // Bytes of an unfinished frame held so far.
    qsizetype bufferedBytes() const { return m_commandBuffer.size(); }

    // Bytes delivered by the command client at address.
    void receive(const QByteArray &bytes, const QString &address);

Q_SIGNALS:
    void uploadFinished();
    void uploadContinued();
    void refreshRequested();
    void moveContinued();
    // The text with every text token removed.
    void textReceived(const QString &text);
    // Any message with none of the tokens is a directory listing.
    void listingReceived(const QString &text);

private:
    void handle(const QString &text);

    PhoneLink &m_link;
    QByteArray m_commandBuffer;
};
