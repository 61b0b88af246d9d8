#pragma once

#include "protocol/Messages.h"
#include "wire/CommandFrameReader.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <limits>

class PhoneLink;

// Everything the phone says on the command channel comes in here. It cuts each client's
// bytes into frames on their own, acts only on the phone's, decodes each message once and recognises it by the
// first token of a fixed order that the text contains; the subsystems that act on a
// message listen to the signal for it.
class CommandReceiver final : public QObject
{
    Q_OBJECT

public:
    // A frame at least this long is decoded, recognised and parsed on a worker thread, so
    // the window goes on answering however long a message the phone sends; messages are
    // still acted on one at a time in the order they came.
    static constexpr qsizetype largeFrameBytes = 64 * 1024;

    // A listing gives at most maxListingEntries folder and file entries each; the rest is
    // only counted.
    explicit CommandReceiver(PhoneLink &link, qsizetype maxListingEntries = std::numeric_limits<qsizetype>::max(),
        QObject *parent = nullptr);

    // Bytes delivered by the command client at address.
    void receive(const QByteArray &bytes, const QString &address);
    // The client at address has gone; a frame it left unfinished goes with it, and so do
    // its messages still being read.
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
    void listingReceived(const msg::DirectoryListing &listing);

private:
    // What a frame's payload says.
    struct Message
    {
        enum class Kind { reply, text, listing };
        Kind kind = Kind::listing;
        void (CommandReceiver::*reply)() = nullptr;
        QString text; // with every text token removed
        msg::DirectoryListing listing;
        bool notGbk = false; // shown with replacement characters
    };
    // Pure, so it may run on the worker.
    static Message read(QByteArray payload, qsizetype maxListingEntries);
    void act(const QString &address, const Message &message);
    void actOnReadMessages();

    PhoneLink &m_link;
    qsizetype m_maxListingEntries;
    // One per client, so bytes of a stranger never join the phone's frames.
    QHash<QString, CommandFrameReader> m_readers;
    QThreadPool m_reader;
    struct Reading
    {
        QString address;
        bool large = false;
        QFuture<Message> message;
        bool clientLeft = false;
    };
    // The messages with the worker, oldest first; while there are any, the ones behind
    // them wait their turn there too.
    QList<Reading> m_readings;
};
