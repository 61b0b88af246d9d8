#pragma once

#include "NetworkConfig.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <functional>

class PhoneLink;
class Prompter;
struct ConnectionState;

// Discovery and the connection state. The state has one source of truth: a command
// client is known (the link's phoneAddress is not empty). The window renders the status
// label, the connect button's picture and its tip from connectedChanged; each subsystem
// forgets its own state on phoneLeft.
class ConnectionManager final : public QObject
{
    Q_OBJECT

public:
    // Searches answered closer together than this are collapsed into one announcement,
    // so a flood of search datagrams cannot make us flood the network.
    static constexpr int searchAnswerIntervalMs = 300;

    ConnectionManager(ConnectionState &state, PhoneLink &link, Prompter &prompter, QObject *parent = nullptr);

    bool connected() const;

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
    // A phone connected after an earlier one had left: the folder shown should be asked
    // for again.
    void phoneReturned();

private:
    void datagramReceived(const QByteArray &bytes, const QHostAddress &sender);
    void answerSearch(const QHostAddress &sender);
    void commandClientEntered(const QString &address);
    void commandClientLeft(const QString &address);
    void dataClientEntered(const QString &address);
    void announceFrom(const QHostAddress &address, const QHostAddress &to);
    void announceEverywhere();

    ConnectionState &m_state;
    PhoneLink &m_link;
    Prompter &m_prompter;
    QElapsedTimer m_lastSearchAnswer;
    bool m_searchAnswerPending = false;
    QHostAddress m_pendingSearchSender;
    // Set when the user disconnected the phone; searches go unanswered until the user
    // connects again.
    bool m_userDisconnected = false;
};
