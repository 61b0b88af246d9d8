#pragma once

#include "NetworkConfig.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <functional>

class MainWindow;
class PhoneLink;
class Prompter;
struct AppState;

// Discovery and the connection state. The state has one source of truth: a command
// client is known (phoneAddress is not empty). The status label, the connect button's
// picture and its tip are rendered from it.
class ConnectionManager final : public QObject
{
    Q_OBJECT

public:
    // Searches answered closer together than this are collapsed into one announcement,
    // so a flood of search datagrams cannot make us flood the network.
    static constexpr int searchAnswerIntervalMs = 300;

    ConnectionManager(
        AppState &state, MainWindow &window, PhoneLink &link, Prompter &prompter, QObject *parent = nullptr);

    bool connected() const;

    // The PC's address as announced; set at start-up.
    void choosePcAddress();
    // "电脑端|" + address: on every IPv4 network with that network's own address, or to
    // the one configured target.
    void sendAnnounce();

    // Run before a request to the phone: false when disconnected, after offering to
    // announce again; answered runs once the offer has been answered.
    bool guard(std::function<void()> answered = {});

    void connectButtonClicked();

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    void datagramReceived(const QByteArray &bytes, const QHostAddress &sender);
    void answerSearch(const QHostAddress &sender);
    void commandClientEntered(const QString &address);
    void commandClientLeft(const QString &address);
    void dataClientEntered(const QString &address);
    void announceFrom(const QHostAddress &address, const QHostAddress &to);

    AppState &m_state;
    MainWindow &m_window;
    PhoneLink &m_link;
    Prompter &m_prompter;
    QElapsedTimer m_lastSearchAnswer;
    bool m_searchAnswerPending = false;
    QHostAddress m_pendingSearchSender;
};
