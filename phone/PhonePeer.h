#pragma once

#include "PcFinder.h"
#include "PhoneStorage.h"
#include "UploadReceiver.h"

#include "wire/CommandFrameReader.h"
#include "wire/DataFrameSender.h"
#include "wire/NetworkConfig.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

#include <deque>
#include <functional>

class QTcpSocket;

// The phone's side of the link, without a phone: serves one folder as "/sdcard",
// finds the PC, opens the command and data channels to it and answers every request
// the way the PC relies on. Requests it refuses are logged with the reason and
// reported through requestRefused; the peer carries on.
class PhonePeer final : public QObject
{
    Q_OBJECT

public:
    static constexpr int connectTimeoutMs = 10000;
    // Answers the PC has not read yet; beyond this it is not listening any more.
    static constexpr qint64 maxCommandBacklog = 64 << 20;

    // What the peer sends the PC, named as it goes out.
    enum class Sent { answer, listing, fileFrame, picture };
    Q_ENUM(Sent)
    // Milliseconds to hold an answer or data frame of that kind before it goes, asked once
    // per item.
    using AnswerDelay = std::function<int(Sent what)>;

    PhonePeer(
        const QString &rootDir, const QString &identifier, const NetworkConfig &network, QObject *parent = nullptr);
    ~PhonePeer() override;

    // Binds the announce port, listens on the phone port and starts searching; false
    // with the reason when the folder is missing or a port cannot be had.
    bool start(QString *error = nullptr);

    bool isConnected() const { return m_state == State::Connected; }
    // Sends "|收发文本|" + text on the command channel; false when not connected, the
    // text is empty or it has no GBK form.
    bool sendText(const QString &text);

    QString identifier() const { return m_identifier; }
    const PhoneStorage &storage() const { return m_storage; }

    // A slow phone: every answer and data frame is held for delay() milliseconds before it
    // goes, still in the order the requests came. Without one (the default) each goes at once.
    void setAnswerDelay(AnswerDelay delay);
    // The phone is busy elsewhere: nothing goes out for ms from now, then what waited goes
    // in order. A later call sets the hold anew for what comes after it (0: none).
    void holdBack(int ms);
    // Answers and data frames waiting for their time.
    qsizetype heldBack() const { return qsizetype(m_held.size()); }
    // How long the link has been quiet both ways: nothing came from the PC and nothing
    // went to it. -1 while not connected.
    qint64 quietMs() const;
    // Each file that ends an upload is answered with "|请继续发送|" and then "|文件接收完毕|",
    // as some phones do; off by default.
    void setContinueBeforeDone(bool on) { m_continueBeforeDone = on; }
    // The network blinked: both channels are dropped and connected again at once to the
    // same PC, without a search. Whatever was held or owed is gone with them.
    void reconnect();

    // The host name, reduced to what an identifier may hold.
    static QString defaultIdentifier();
    // An identifier the listing and the PC's settings keys can carry.
    static bool identifierTravels(QStringView identifier);

Q_SIGNALS:
    // Both channels are open.
    void connected();
    // The link is gone (the PC dropped it or it failed); searching resumes.
    void disconnected();
    // The PC sent a text.
    void textReceived(const QString &text);
    // An uploaded file was stored under its phone path.
    void fileStored(const QString &phonePath);
    // A request, or part of one, was refused; the reason is also logged.
    void requestRefused(const QString &reason);
    // An answer or data frame went out (after its delay, if any).
    void sent(PhonePeer::Sent what);

private:
    enum class State { Stopped, Searching, Connecting, Connected };
    enum class RunKind { Files, Thumbnails };

    void onPcAnnounced(const QHostAddress &address);
    void onSocketConnected();
    void onConnectionLost(const QString &reason);
    void dropLink();
    void onPhonePortConnection();

    void onCommandData();
    void handleMessage(const QByteArray &payload);
    bool sendCommand(QStringView text);
    void refuse(const QString &reason);
    // Every answer and data frame goes out through here, in order, after its delay.
    void release(Sent what, std::function<void()> send);
    void answer(QStringView text, Sent what = Sent::answer);
    void sendHeld();
    void scheduleHeld();
    void goOut(Sent what, const std::function<void()> &send);

    void listFolder(const QString &phoneFolder);
    void announceUpload(const QString &arguments);
    void startRun(RunKind kind, const QStringList &items);
    void sendNextOfRun();
    bool sendFileFrame(const QString &phonePath);
    void sendThumbnail(const QString &line);
    void cutToPc(const QString &phonePath);
    void finishPendingCut();
    using StorageOperation = QString (PhoneStorage::*)(QStringView) const;
    void applyEach(const QStringList &phonePaths, StorageOperation operation, QStringView what, QStringView answer);
    void movePair(const QString &arguments, QStringView answer);

    PhoneStorage m_storage;
    QString m_identifier;
    NetworkConfig m_network;
    State m_state = State::Stopped;

    PcFinder m_finder;
    QTcpServer m_phoneServer;
    QPointer<QTcpSocket> m_command;
    QPointer<QTcpSocket> m_data;
    QTimer m_connectTimer;
    CommandFrameReader m_commandReader;
    DataFrameSender m_sender;
    UploadReceiver m_receiver;

    // Items sent one by one, each further one on the PC's "|请继续发送|".
    RunKind m_runKind = RunKind::Files;
    QStringList m_runItems;
    qsizetype m_runNext = 0;

    // A cut file is removed once the PC has moved on past it.
    QString m_pendingCut;

    struct Held
    {
        qint64 dueMs = 0; // on m_clock
        Sent what = Sent::answer;
        std::function<void()> send;
    };
    AnswerDelay m_answerDelay;
    std::deque<Held> m_held;
    QTimer m_heldTimer;
    QElapsedTimer m_clock;
    qint64 m_holdUntilMs = 0;
    QElapsedTimer m_lastExchange;
    bool m_continueBeforeDone = false;
};
