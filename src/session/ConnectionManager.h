#pragma once

#include "protocol/Messages.h"
#include "wire/NetworkConfig.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class CommandReceiver;
class Phone;
class PhoneLink;
class Prompter;
class QTimer;
class Throttle;
struct ConnectionState;

// Discovery and the connection state. The state has one source of truth: a command
// client is known (the link's phoneAddress is not empty). The window renders the status
// label, the connect button's picture and its tip from connectedChanged; each subsystem
// forgets its own state on phoneLeft.
//
// Who the phone is: a client that connects while there is no phone becomes the phone,
// and so does a client from the phone's own host. The phone is paired once a data
// client from its host has arrived; a newcomer from another host then only becomes the
// phone when it has opened both channels and the user allows it. An unpaired phone
// gives way to any newcomer. Only the phone's leaving disconnects.
//
// Each phone connection has its own Phone, the one owner of the conversation with it:
// it ends when the phone leaves or is replaced by any host, the same one included, and
// phoneLeft follows, so nothing asked of one connection is answered by the next.
class ConnectionManager final : public QObject
{
    Q_OBJECT

public:
    // Searches answered closer together than this are collapsed into one announcement,
    // so a flood of search datagrams cannot make us flood the network.
    static constexpr int searchAnswerIntervalMs = 300;
    // Connections back to a new phone's port, and the announcements after a phone has
    // left, are at most this close together: clients that come and go in a loop cannot
    // make us flood anyone.
    static constexpr int reconnectIntervalMs = 1000;
    // A host refused, or that left or went unanswered while asked about, is sent away
    // unasked for this long.
    static constexpr int refusedHostQuietMs = 5 * 60 * 1000;
    // A question nobody answers is taken back after this long and counts as a No.
    static constexpr int questionTimeoutMs = 30 * 1000;
    // After a question ended without a Yes, no other host is asked about for this long:
    // a crowd of hosts cannot line their questions up one after another.
    static constexpr int questionQuietMs = 10 * 1000;

    ConnectionManager(ConnectionState &state, PhoneLink &link, CommandReceiver &receiver, Prompter &prompter,
        QObject *parent = nullptr);

    bool connected() const;
    // The conversation with the phone connected now; null while there is none.
    Phone *phone() const { return m_phone; }
    // Drops both of the phone's channels, ending everything it owed; the phone connects
    // afresh when it sees the next announcement.
    void reconnect();

    // The PC's address as announced; set at start-up.
    void choosePcAddress();
    // "电脑端|" + address: on every IPv4 network with that network's own address, or to
    // the one configured target. Searches are answered again from now on.
    void sendAnnounce();

    // Run before a request to the phone: false when disconnected, after offering to
    // announce again; answered runs once the offer has been answered.
    bool guard(std::function<void()> answered = {});

    void connectButtonClicked();

Q_SIGNALS:
    void connectedChanged(bool connected);
    // The phone's command connection has gone.
    void phoneLeft();
    // A listing nobody asked for, and a reply nobody waited for that says the phone's
    // storage changed.
    void unaskedListing(const msg::DirectoryListing &listing);
    void unaskedChange();
    // Every request to the phone has been answered.
    void phoneIdle();
    // A phone connected after an earlier one had left: the folder shown should be asked
    // for again.
    void phoneReturned();

private:
    void datagramReceived(const QByteArray &bytes, const QHostAddress &sender);
    void answerSearch(const QHostAddress &sender);
    void commandClientEntered(const QString &address);
    void commandClientLeft(const QString &address);
    void dataClientEntered(const QString &address);
    void dataClientLeft(const QString &address);
    // The client at address takes the phone's place; the one it replaces is kept until
    // it leaves or idles out.
    void becomePhone(const QString &address);
    // The Phone of the connection that has gone or been replaced ends.
    void endPhone();
    void takeDataClient(const QString &address);
    // A candidate with both channels open is asked about when no question is up and none
    // is being held off; otherwise it is sent away.
    void considerCandidates();
    void answerCandidate(const QString &host, bool yes);
    void forgetCandidateClient(const QString &address);
    // Takes the question about host back, and holds that host and every other off for a
    // while.
    void endQuestionWithoutYes(const QString &host);
    void sendAway(const QString &host);
    bool heldOff(const QString &host) const;
    static QString candidateQuestion(const QString &host);
    void announceFrom(const QHostAddress &address, const QHostAddress &to);
    void announceEverywhere();

    ConnectionState &m_state;
    PhoneLink &m_link;
    CommandReceiver &m_receiver;
    Prompter &m_prompter;
    Phone *m_phone = nullptr;
    Throttle *m_searchAnswers;
    Throttle *m_reconnects;
    Throttle *m_leaveAnnouncements;
    // A data client from the phone's host has arrived.
    bool m_paired = false;
    // A newcomer from another host while a paired phone is connected, by host.
    struct Candidate
    {
        QString command;
        QString data;
    };
    QHash<QString, Candidate> m_candidates;
    // The host the user is being asked about; empty while no question is up.
    QString m_askedHost;
    QTimer *m_questionTimeout;
    // Until when each host is sent away unasked.
    QHash<QString, QDeadlineTimer> m_quietHosts;
    QDeadlineTimer m_questionQuiet;
    // Set when the user disconnected the phone; searches go unanswered until the user
    // connects again.
    bool m_userDisconnected = false;
};
