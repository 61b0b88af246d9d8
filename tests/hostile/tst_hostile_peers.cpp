// Strangers on the LAN: who may take the phone's place, how idle and non-reading
// clients are let go, and what a hostile listing may put on the window. Strangers
// connect from 127.0.0.2 and up; the real application listens on loopback.
#include "LoopLatency.h"
#include "RawPeer.h"
#include "TestApp.h"
#include "TestPorts.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "link/ConnectionManager.h"
#include "link/Frame.h"
#include "link/GbkCodec.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "textx/TextExchange.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QHostAddress stranger(int n)
{
    return QHostAddress(u"127.0.0.%1"_s.arg(n + 1));
}

// The application with a paired phone (both channels) from 127.0.0.1.
struct PairedPhone
{
    PairedPhone()
        : phone(t.portBase)
    {
        t.start();
        QVERIFY(phone.connectCommand());
        QVERIFY(phone.connectData());
        QTRY_VERIFY(!link().phoneDataAddress().isEmpty());
        phoneAddress = link().phoneAddress();
    }

    PhoneLink &link() { return t.app->link(); }
    QString status() { return t.app->window().topBar().statusLabel()->text(); }

    TestApp t;
    RawPeer phone;
    QString phoneAddress;
};

} // namespace

class TestHostilePeers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unpairedPhoneGivesWayWithoutAQuestion();
    void pairedPhoneKeepsItsPlaceAgainstAHalfCandidate();
    void candidateTakesThePlaceOnlyOnYes_data();
    void candidateTakesThePlaceOnlyOnYes();
    void questionIsWithdrawnWhenTheCandidateLeaves();
    void sameHostReconnectingTakesOver();
    void idleStrangersAreClosedButNeverThePhone();
    void fullPortMakesRoomForThePhone();
    void clientThatNeverReadsIsDropped();
    void comingAndGoingDoesNotFloodTheNetwork();
    void hostileListingIsBounded_data();
    void hostileListingIsBounded();
    void hugeListingIsCutWithANotice();
};

// Fault: the rule that a newcomer takes an unpaired client's place silently lost, or a
// superseded client's leaving still disconnecting the phone.
void TestHostilePeers::unpairedPhoneGivesWayWithoutAQuestion()
{
    TestApp t;
    t.start();
    RawPeer first(t.portBase);
    QVERIFY(first.connectCommand());
    QTRY_COMPARE(t.app->window().topBar().statusLabel()->text(), u"已连接"_s);
    RawPeer newcomer(t.portBase, stranger(1));
    QVERIFY(newcomer.connectCommand());
    QTRY_COMPARE(hostOf(t.app->link().phoneAddress()), stranger(1).toString());
    QVERIFY(t.prompter.shown.isEmpty());

    first.command->disconnectFromHost();
    QTest::qWait(100);
    QCOMPARE(hostOf(t.app->link().phoneAddress()), stranger(1).toString());
    newcomer.command->disconnectFromHost();
    QTRY_COMPARE(t.app->window().topBar().statusLabel()->text(), u"已断开"_s);
}

// Fault: a stranger's connection or its leaving changing the paired phone, or its
// messages acted on as the phone's.
void TestHostilePeers::pairedPhoneKeepsItsPlaceAgainstAHalfCandidate()
{
    PairedPhone p;
    RawPeer intruder(p.t.portBase, stranger(1));
    QVERIFY(intruder.connectCommand());
    intruder.sendCommandText(u"|收发文本|我是手机"_s);
    intruder.sendCommandText(u"/sdcard/陌生/a.txt"_s);
    QTest::qWait(200);
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
    QVERIFY(p.t.prompter.shown.isEmpty()); // a command channel alone asks nothing
    QVERIFY(!p.t.app->textExchange().window());
    QCOMPARE(p.t.app->phoneFolder().rowCount(), 0);

    intruder.command->disconnectFromHost();
    QTest::qWait(100);
    QCOMPARE(p.status(), u"已连接"_s);
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
}

void TestHostilePeers::candidateTakesThePlaceOnlyOnYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("allowed") << true;
    QTest::newRow("refused") << false;
}

// Fault: a newcomer with both channels taking the place without the user, the question
// asked again and again, or a refused candidate kept.
void TestHostilePeers::candidateTakesThePlaceOnlyOnYes()
{
    QFETCH(bool, yes);
    PairedPhone p;
    p.t.prompter.queueYesNo(yes);
    RawPeer candidate(p.t.portBase, stranger(1));
    QVERIFY(candidate.connectCommand());
    QVERIFY(candidate.connectData());
    const QString question = u"127.0.0.2 想连接本机,是否允许?"_s;
    QTRY_COMPARE(p.t.prompter.shown, QStringList { question });
    if (yes) {
        QTRY_COMPARE(hostOf(p.link().phoneAddress()), stranger(1).toString());
        QCOMPARE(hostOf(p.link().phoneDataAddress()), stranger(1).toString());
        // The phone it replaced may leave without taking the connection with it.
        p.phone.command->disconnectFromHost();
        QTest::qWait(100);
        QCOMPARE(p.status(), u"已连接"_s);
        QCOMPARE(hostOf(p.link().phoneAddress()), stranger(1).toString());
    } else {
        QTRY_COMPARE(candidate.command->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(candidate.data->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
    }
    QCOMPARE(p.t.prompter.shown.size(), 1);
}

// Fault: a question about a client that has gone left on the screen, its late Yes
// handing the phone's place to nobody; or a second question over the first.
void TestHostilePeers::questionIsWithdrawnWhenTheCandidateLeaves()
{
    PairedPhone p;
    p.t.prompter.holdQuestions = true;
    RawPeer first(p.t.portBase, stranger(1));
    RawPeer second(p.t.portBase, stranger(2));
    for (RawPeer *candidate : { &first, &second }) {
        QVERIFY(candidate->connectCommand());
        QVERIFY(candidate->connectData());
    }
    QTRY_COMPARE(p.t.prompter.heldQuestions.size(), 1);
    QTest::qWait(100);
    QCOMPARE(p.t.prompter.heldQuestions.size(), 1); // one at a time
    const QString firstQuestion = p.t.prompter.heldQuestions.constFirst();
    RawPeer &asked = firstQuestion.startsWith(stranger(1).toString()) ? first : second;
    RawPeer &waiting = &asked == &first ? second : first;

    asked.data->disconnectFromHost();
    QTRY_COMPARE(p.t.prompter.withdrawn, QStringList { firstQuestion });
    // The other candidate is asked about next.
    QTRY_COMPARE(p.t.prompter.heldQuestions.size(), 1);
    QVERIFY(p.t.prompter.heldQuestions.constFirst() != firstQuestion);
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
    p.t.prompter.answerHeldQuestion(true);
    QTRY_COMPARE(hostOf(p.link().phoneAddress()), waiting.command->localAddress().toString());
}

// Fault: the phone's own reconnection held up as a stranger's.
void TestHostilePeers::sameHostReconnectingTakesOver()
{
    PairedPhone p;
    RawPeer again(p.t.portBase);
    QVERIFY(again.connectCommand());
    QTRY_VERIFY(p.link().phoneAddress() != p.phoneAddress);
    QVERIFY(p.t.prompter.shown.isEmpty());
    p.phone.command->disconnectFromHost();
    QTest::qWait(100);
    QCOMPARE(p.status(), u"已连接"_s);
}

// Fault: idle strangers held forever, or the phone closed for being quiet.
void TestHostilePeers::idleStrangersAreClosedButNeverThePhone()
{
    PairedPhone p;
    RawPeer halfOpen(p.t.portBase, stranger(2));
    QVERIFY(halfOpen.connectCommand());
    RawPeer replaced(p.t.portBase);
    QVERIFY(replaced.connectCommand()); // same host: the phone's earlier client is replaced
    QTRY_VERIFY(p.link().phoneAddress() != p.phoneAddress);

    const int patience = PhoneLink::idleClientCloseMs + 3000;
    QTRY_COMPARE_WITH_TIMEOUT(halfOpen.command->state(), QAbstractSocket::UnconnectedState, patience);
    QTRY_COMPARE_WITH_TIMEOUT(p.phone.command->state(), QAbstractSocket::UnconnectedState, patience);
    QCOMPARE(p.status(), u"已连接"_s);
    QCOMPARE(replaced.command->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(p.phone.data->state(), QAbstractSocket::ConnectedState); // still the phone's
}

// Fault: eight idle connections at a port refusing the phone that comes after them.
void TestHostilePeers::fullPortMakesRoomForThePhone()
{
    TestApp t;
    t.start();
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int i = 0; i < PhoneLink::maxClientsPerChannel; ++i) {
        crowd.push_back(std::make_unique<RawPeer>(t.portBase, stranger(1)));
        QVERIFY(crowd.back()->connectCommand());
    }
    QTRY_COMPARE(hostOf(t.app->link().phoneAddress()), stranger(1).toString());
    RawPeer phone(t.portBase);
    QVERIFY(phone.connectCommand());
    QTRY_COMPARE(hostOf(t.app->link().phoneAddress()), u"127.0.0.1"_s);
    QTRY_COMPARE(crowd.front()->command->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(phone.connectData());
    QTRY_COMPARE(hostOf(t.app->link().phoneDataAddress()), u"127.0.0.1"_s);
}

// Fault: replies queued without bound for a client that reads nothing, each one as long
// as the path box a listing filled.
void TestHostilePeers::clientThatNeverReadsIsDropped()
{
    TestApp t;
    t.start();
    QTcpSocket deaf;
    // Takes one byte and then leaves the rest in the kernel, unread.
    deaf.setReadBufferSize(1);
    deaf.connectToHost(QHostAddress::LocalHost, t.app->link().config().commandPort());
    QVERIFY(deaf.waitForConnected(5000));
    QTRY_VERIFY(!t.app->link().phoneAddress().isEmpty());
    auto send = [&deaf](const QString &text) { deaf.write(frame::build(gbk::encodeLossy(text))); };
    // The path box may take the longest path that fits, never the one beyond.
    const QString fitting = u"/"_s + QString(maxPhonePathLength - 6, u'字') + u"/sub"_s;
    msg::DirectoryListing listing;
    listing.folders = { u"/"_s + QString(32000, u'字') + u"/sub"_s, fitting };
    send(msg::buildListing(listing));
    QTRY_COMPARE(t.app->phoneFolder().rowCount(), 1);
    QCOMPARE(t.app->phonePane().folder(), msg::phoneParent(fitting));

    qint64 mostUnsent = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        for (const QTcpSocket *socket : t.app->link().findChildren<QTcpSocket *>())
            mostUnsent = std::max(mostUnsent, socket->bytesToWrite());
    });
    watch.start(LoopLatency::tickMs);
    const LoopLatency latency;
    constexpr int batches = 40;
    const QByteArray deleted = frame::build(gbk::encodeLossy(u"|删除文件成功|"_s));
    for (int batch = 0; batch < batches && !t.app->link().phoneAddress().isEmpty(); ++batch) {
        deaf.write(deleted.repeated(100));
        QTest::qWait(20);
    }
    QTRY_VERIFY_WITH_TIMEOUT(t.app->link().phoneAddress().isEmpty(), 10000);
    const qint64 reply
        = frame::build(gbk::encodeLossy(msg::expandDirRequest(QString(maxPhonePathLength, u'字')))).size();
    QVERIFY2(mostUnsent <= PhoneLink::maxUnsentBytes + reply, QByteArray::number(mostUnsent).constData());
    qInfo() << "most unsent:" << mostUnsent << "bytes; largest event-loop gap:" << latency.largestGapMs() << "ms";
}

// Fault: each client that comes and goes making one connection back and one broadcast.
void TestHostilePeers::comingAndGoingDoesNotFloodTheNetwork()
{
    TestApp t;
    RawPeer listener(t.portBase);
    QVERIFY(listener.listenForAnnouncements());
    QTcpServer phonePort;
    QVERIFY(phonePort.listen(QHostAddress::LocalHost, testing::loopbackNetwork(t.portBase).phonePort()));
    t.start();
    QTRY_COMPARE(listener.announcements.size(), 1);
    int connectionsBack = 0;
    QObject::connect(&phonePort, &QTcpServer::newConnection, &phonePort, [&] {
        while (QTcpSocket *socket = phonePort.nextPendingConnection()) {
            ++connectionsBack;
            socket->deleteLater();
        }
    });
    constexpr int visits = 20;
    for (int i = 0; i < visits; ++i) {
        RawPeer visitor(t.portBase);
        QVERIFY(visitor.connectCommand());
        QTRY_VERIFY(!t.app->link().phoneAddress().isEmpty());
        visitor.command->disconnectFromHost();
        QTRY_VERIFY(t.app->link().phoneAddress().isEmpty());
    }
    QTest::qWait(ConnectionManager::reconnectIntervalMs + 200);
    qInfo() << visits << "visits made" << connectionsBack << "connections back and" << listener.announcements.size() - 1
            << "announcements";
    QVERIFY(connectionsBack < visits / 2);
    QVERIFY(listener.announcements.size() - 1 < visits / 2);
}

void TestHostilePeers::hostileListingIsBounded_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("listedFolder");
    const QString longName(maxPhonePathLength, u'长');
    const QString fitting = u"/a/"_s + QString(maxPhonePathLength - 4, u'b') + u"c"_s;
    QTest::newRow("too long folder") << QStringList { u"/a/"_s + longName, u"/a/ok"_s } << QStringList {} << 1
                                     << u"/a/"_s;
    QTest::newRow("too long file") << QStringList {} << QStringList { u"/b/"_s + longName, u"/c/ok.txt"_s } << 1
                                   << u"/c/"_s;
    QTest::newRow("exactly the limit") << QStringList { fitting } << QStringList {} << 1 << u"/a/"_s;
    QTest::newRow("nothing fits") << QStringList { u"/a/"_s + longName } << QStringList {} << 0 << QString();
}

// Fault: a path of tens of thousands of characters taken into the path box, from where
// it goes back to the phone with every request.
void TestHostilePeers::hostileListingIsBounded()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(int, rows);
    QFETCH(QString, listedFolder);
    msg::DirectoryListing listing;
    listing.folders = folders;
    listing.files = files;
    const PhoneFolderContent content = phoneFolderContent(listing, {}, {});
    QCOMPARE(content.rows.size(), rows);
    QCOMPARE(content.listedFolder.value_or(QString()), listedFolder);
    QCOMPARE(content.rowsLeftOut, 0);
}

// Fault: a listing of millions of rows shown whole, or cut without a word.
void TestHostilePeers::hugeListingIsCutWithANotice()
{
    TestApp t;
    t.start();
    msg::DirectoryListing listing;
    for (qsizetype i = 0; i < maxListingRows + 10; ++i)
        listing.files.append(u"/d/"_s + QString::number(i));
    const LoopLatency latency;
    t.app->phonePane().showListing(msg::buildListing(listing));
    QCOMPARE(t.app->phoneFolder().rowCount(), maxListingRows);
    QCOMPARE(t.prompter.shown.size(), 1);
    QVERIFY(t.prompter.shown.constFirst().contains(QString::number(maxListingRows)));
    QCOMPARE(t.app->window().phone().pathBox()->text(), u"/d/"_s);
    QTest::qWait(30);
    qInfo() << "largest event-loop gap:" << latency.largestGapMs() << "ms";
}

QTEST_MAIN(TestHostilePeers)
#include "tst_hostile_peers.moc"
