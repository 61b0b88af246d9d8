#pragma once

#include "wire/CommandFrameReader.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class PhoneLink;

// Everything the phone says on the command channel comes in here. It cuts each client's
// bytes into frames on their own, acts only on the phone's, decodes each message once and recognises it by the
// first token of a fixed order that the text contains; the subsystems that act on a
// message listen to the signal for it.
class CommandReceiver final : public QObject
{
    Q_OBJECT

public:
    explicit CommandReceiver(PhoneLink &link, QObject *parent = nullptr);

    // Bytes delivered by the command client at address.
    void receive(const QByteArray &bytes, const QString &address);
    // The client at address has gone; a frame it left unfinished goes with it.
    void forget(const QString &address);

Q_SIGNALS:
    void uploadFinished();
    void uploadContinued();
    void fileDeleted();
    void folderDeleted();
    void moveContinued();
    void folderCreated();
    // The text with every text token removed.
    void textReceived(const QString &text);
    // Any message with none of the tokens is a directory listing.
    void listingReceived(const QString &text);

private:
    void handle(const QString &text);

    PhoneLink &m_link;
    // One per client, so bytes of a stranger never join the phone's frames.
    QHash<QString, CommandFrameReader> m_readers;
};
