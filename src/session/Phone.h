#pragma once

#include "protocol/Messages.h"
#include "wire/DataRouter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

class CommandReceiver;
class PhoneLink;
class QTcpSocket;

// The conversation with one connected phone, on both channels. The phone answers each
// request in the order requests came and sends a data frame only when asked, so every
// answer and every frame belongs to the oldest request still waiting for one of its
// kind; nothing is matched by time or by counting. Requests go out one at a time, each
// once the one before has been answered, so a phone that reads one request per delivery
// loses none.
//
// A request whose asker is gone, or forgot it, is still owed its answer: the answer (a
// frame taken at the size the request gave) is read past when it comes, and what was
// asked after it waits for it. There is no time-out: a phone that stays silent is shown
// as silent (silentMs), and the user can reconnect, which ends this object and
// everything it owed. A Phone lives as long as one command connection: whoever replaces
// or loses the phone destroys it, so nothing of one connection reaches the next.
class Phone final : public QObject, private DataFrameSink
{
    Q_OBJECT

public:
    // What a request waits for.
    enum class Answer { none, listing, filesDeleted, foldersDeleted, folderCreated, moved, uploadStored, frame };

    using Answered = std::function<void(const msg::DirectoryListing &listing)>;

    struct Request
    {
        // A message the phone does not answer.
        static Request told(QString message);
        // A message the phone answers with a reply of the kind given, or a listing.
        static Request answeredBy(QString message, Answer answer, Answered answered = {});
        // A message the phone answers with a data frame, which sink takes.
        static Request frame(QString message, DataFrameSink *sink, qint64 frameSize = -1);

        QString message;
        Answer answer = Answer::none;
        // Runs when the answer has come, with the listing for Answer::listing (empty for
        // the others); for a frame, once the sink has taken it whole or not at all.
        Answered answered;
        // Answer::frame: who takes the frame (living as long as the asker), and its size
        // when known (-1: its end marker decides), by which it is read past without one.
        DataFrameSink *sink = nullptr;
        qint64 frameSize = -1;
        // Runs right after the message went out: an upload streams its file then.
        std::function<void()> sent;
        // Goes out right behind the request asked just before it, without waiting for
        // that one's answer: only where the phone's side itself sends two in a row.
        bool followsAtOnce = false;
    };

    Phone(PhoneLink &link, CommandReceiver &receiver, QObject *parent = nullptr);

    // The phone has left or been replaced: from now on this object hears nothing, sends
    // nothing and runs no continuation. Whoever waited learns it from the phone leaving.
    void hangUp();

    // Queues request for asker; it goes out once the requests before it have been
    // answered. False, with nothing queued, when the message has no GBK form.
    bool ask(const QObject *asker, Request request);
    // Asks for the listing of phoneFolder ("|展开目录|"); take gets it.
    bool askListing(
        const QObject *asker, QStringView phoneFolder, std::function<void(const msg::DirectoryListing &)> take);
    // asker's requests not sent yet are dropped; the answers to those sent are read past.
    void forget(const QObject *asker);
    // Whether asker's request with this message is queued and not sent yet.
    bool waitsToBeSent(const QObject *asker, const QString &message) const;
    // Whether anyone but asker has a request queued or unanswered.
    bool othersWaiting(const QObject *asker) const;
    // The phone's data client, for streaming a file into it; null once hung up.
    QTcpSocket *dataClient() const;
    // How long the oldest unanswered request has waited since the phone last sent a
    // byte (or since it went out); -1 while nothing is unanswered.
    qint64 silentMs() const;

Q_SIGNALS:
    // A listing no request waited for.
    void unaskedListing(const msg::DirectoryListing &listing);
    // A reply no request waited for that says the phone's storage changed.
    void unaskedChange();
    // Every request has been answered and none waits.
    void idle();

private:
    struct Pending
    {
        quint64 id = 0;
        QPointer<const QObject> asker;
        Request request;
    };
    using Requests = std::deque<Pending>;

    void pump();
    void answer(Answer kind, const msg::DirectoryListing &listing = {});
    // The oldest unanswered request waiting for kind; end() when none is.
    Requests::iterator oldestAwaiting(Answer kind);
    Requests::iterator frameRequest();
    // The sink of the frame under way while its asker is there; null: the frame is read past.
    DataFrameSink *frameTaker();
    // Takes the frame's request off the unanswered ones and runs its continuation.
    void endFrame(bool taken);

    qint64 frameStarted() override;
    bool frameContent(QByteArrayView content) override;
    void frameSizeDiffered() override;
    void frameEnded() override;
    void frameAbandoned() override;

    PhoneLink &m_link;
    CommandReceiver &m_receiver;
    DataRouter *m_router;
    Requests m_queue; // not sent yet, oldest first
    Requests m_unanswered; // sent, oldest first
    quint64 m_lastId = 0;
    quint64 m_lastSentId = 0;
    // The request the frame under way answers; 0 for a frame nobody asked for.
    quint64 m_frameId = 0;
    bool m_frameSizeDiffered = false;
    bool m_pumping = false;
    bool m_hungUp = false;
    QElapsedTimer m_sinceHeard;
};
