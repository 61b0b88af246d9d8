// Strangers on the LAN: who may take the phone's place, how idle and non-reading
// clients are let go, and what a hostile listing may put on the window. Strangers
// connect from 127.0.0.2 and up; the real application listens on loopback.
#include "AppWithPeer.h"
#include "LoopLatency.h"
#include "ProcessMemory.h"
#include "RawPeer.h"
#include "TestApp.h"
#include "TestPorts.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/PictureCache.h"
#include "browse/ThumbnailPicture.h"
#include "protocol/Messages.h"
#include "session/ConnectionManager.h"
#include "textx/TextExchange.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/TextWindow.h"
#include "ui/TopBar.h"
#include "ui/WidgetPrompter.h"
#include "wire/BoundedWrite.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

#include <optional>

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
        // As a phone answers every request: the round trips below ask for the folder again.
        QVERIFY(answerStartFolderRequest(phone));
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
    void comingAndGoingRaisesOneQuestion();
    void burstOfHostsShowsOneQuestion();
    void keysAnswerTheQuestionNo_data();
    void keysAnswerTheQuestionNo();
    void sameHostReconnectingTakesOver();
    void idleStrangersAreClosedButNeverThePhone();
    void fullPortMakesRoomForThePhone();
    void clientThatNeverReadsGetsNoPile();
    void comingAndGoingDoesNotFloodTheNetwork();
    void hostileListingIsBounded_data();
    void hostileListingIsBounded();
    void hugeListingIsCutWithANotice();
    void listingOfMillionsStopsAtTheCap();
    void picturesStayWithinTheirCap();
    void hugeTextCostsLittle_data();
    void hugeTextCostsLittle();
    void randomBytesKeepTheLastGoodFolder_data();
    void randomBytesKeepTheLastGoodFolder();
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
    QVERIFY(answerStartFolderRequest(newcomer));

    first.command->disconnectFromHost();
    QVERIFY(newcomer.roundTrip());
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
    QVERIFY(p.phone.roundTrip());
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
    QVERIFY(p.t.prompter.shown.isEmpty()); // a command channel alone asks nothing
    QVERIFY(!p.t.app->textExchange().window());
    QCOMPARE(testing::phoneRowCount(*p.t.app), 0);

    intruder.command->disconnectFromHost();
    QVERIFY(p.phone.roundTrip());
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
        QVERIFY(candidate.roundTrip());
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
// handing the phone's place to nobody; a second question over the first or queued behind
// it; or the host that left asked about again at once.
void TestHostilePeers::questionIsWithdrawnWhenTheCandidateLeaves()
{
    PairedPhone p;
    p.t.prompter.holdQuestions = true;
    RawPeer first(p.t.portBase, stranger(1));
    RawPeer second(p.t.portBase, stranger(2));
    QVERIFY(first.connectCommand());
    QVERIFY(first.connectData());
    const QString firstQuestion = u"127.0.0.2 想连接本机,是否允许?"_s;
    QTRY_COMPARE(p.t.prompter.heldQuestions, QStringList { firstQuestion });
    QCOMPARE(p.t.prompter.riskyQuestions, QStringList { firstQuestion });
    // Completing while the question is up: sent away, not queued.
    QVERIFY(second.connectCommand());
    QVERIFY(second.connectData());
    QTRY_COMPARE(second.data->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(second.command->state(), QAbstractSocket::UnconnectedState);

    first.data->disconnectFromHost();
    QTRY_COMPARE(p.t.prompter.withdrawn, QStringList { firstQuestion });
    QTRY_COMPARE(first.command->state(), QAbstractSocket::UnconnectedState);
    // Back at once: not asked about again.
    RawPeer again(p.t.portBase, stranger(1));
    QVERIFY(again.connectCommand());
    QVERIFY(again.connectData());
    QTRY_COMPARE(again.data->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(p.t.prompter.shown, QStringList { firstQuestion });
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
}

// Fault: a stranger's connect-and-close loop raising a question each time round (before:
// 1,459 question windows in 30 s). After: a 1,000-round loop raised one question, taken
// back when the stranger first left.
void TestHostilePeers::comingAndGoingRaisesOneQuestion()
{
    PairedPhone p;
    p.t.prompter.holdQuestions = true;
    constexpr int rounds = 1000;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        RawPeer stranger1(p.t.portBase, stranger(1));
        QVERIFY(stranger1.connectCommand());
        QVERIFY(stranger1.connectData());
        stranger1.data->abort();
        stranger1.command->abort();
        // The stranger is another machine: the program goes on meanwhile.
        QTest::qWait(1);
    }
    QVERIFY(p.phone.roundTrip());
    qInfo() << rounds << "rounds in" << clock.elapsed() << "ms raised" << p.t.prompter.shown.size() << "questions";
    QCOMPARE(p.t.prompter.shown.size(), 1);
    QVERIFY(p.t.prompter.heldQuestions.isEmpty());
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
    QCOMPARE(p.status(), u"已连接"_s);
}

// Fault: sixty hosts arriving together queueing sixty questions, one after another as
// each is answered (before: 60 questions). After: one question; the others are sent away,
// and a refused host coming back is sent away unasked.
void TestHostilePeers::burstOfHostsShowsOneQuestion()
{
    PairedPhone p;
    p.t.prompter.holdQuestions = true;
    constexpr int hosts = 60;
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int n = 1; n <= hosts; ++n) {
        crowd.push_back(std::make_unique<RawPeer>(p.t.portBase, stranger(n)));
        QVERIFY(crowd.back()->connectCommand());
        QVERIFY(crowd.back()->connectData());
        QTest::qWait(1);
    }
    QTRY_COMPARE(p.t.prompter.heldQuestions.size(), 1);
    const QString asked = p.t.prompter.heldQuestions.constFirst();
    auto stillConnected = [&crowd] {
        return std::count_if(crowd.cbegin(), crowd.cend(),
            [](const auto &peer) { return peer->data->state() == QAbstractSocket::ConnectedState; });
    };
    QTRY_COMPARE(stillConnected(), 1);
    p.t.prompter.answerHeldQuestion(false);
    QTRY_COMPARE(stillConnected(), 0);
    qInfo() << hosts << "hosts raised" << p.t.prompter.shown.size() << "question";

    RawPeer refusedAgain(p.t.portBase, QHostAddress(asked.section(u' ', 0, 0)));
    QVERIFY(refusedAgain.connectCommand());
    QVERIFY(refusedAgain.connectData());
    QTRY_COMPARE(refusedAgain.data->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(p.t.prompter.shown, QStringList { asked });
    QCOMPARE(p.link().phoneAddress(), p.phoneAddress);
}

void TestHostilePeers::keysAnswerTheQuestionNo_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// Fault: the question that lets a host in taking the focus with Yes as its default, so
// a user typing Return or Space lets a stranger in.
void TestHostilePeers::keysAnswerTheQuestionNo()
{
    QFETCH(int, key);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WidgetPrompter prompter(&window);
    std::optional<bool> answer;
    prompter.askRiskyYesNo(u"127.0.0.2 想连接本机,是否允许?"_s, [&answer](bool yes) { answer = yes; });
    QMessageBox *box = window.findChild<QMessageBox *>();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::No));
    // The key goes where the box has put the keyboard focus.
    QCOMPARE(box->focusWidget(), box->button(QMessageBox::No));
    QTest::keyClick(box->focusWidget(), Qt::Key(key));
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, false);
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
    QVERIFY(again.roundTrip());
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
// as the path box a listing filled. Requests wait for the one unanswered before them,
// and a refresh already waiting is not asked again: nothing piles up.
void TestHostilePeers::clientThatNeverReadsGetsNoPile()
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
    QTRY_COMPARE(testing::phoneRowCount(*t.app), 1);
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
    for (int batch = 0; batch < batches; ++batch) {
        deaf.write(deleted.repeated(100));
        QTest::qWait(20);
    }
    QVERIFY(deaf.waitForBytesWritten(5000) || deaf.bytesToWrite() == 0);
    QTest::qWait(100);
    const qint64 reply
        = frame::build(gbk::encodeLossy(msg::expandDirRequest(QString(maxPhonePathLength, u'字')))).size();
    QVERIFY2(mostUnsent <= boundedWrite::maxUnsentBytes + reply, QByteArray::number(mostUnsent).constData());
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

// Fault: a listing of millions of rows shown whole, or cut without a word. Printed: what
// the window's thread does with the 200,000 rows once they are parsed (the rows built, the
// list reset, the notice), 50 to 106 ms at load 5.5 to 9.7 (before, with the parsing on that
// thread: 0.15 to 0.5 s).
void TestHostilePeers::hugeListingIsCutWithANotice()
{
    TestApp t;
    t.start();
    msg::DirectoryListing listing;
    for (qsizetype i = 0; i < maxListingRows + 10; ++i)
        listing.files.append(u"/d/"_s + QString::number(i));
    const LoopLatency latency;
    // As the command channel hands it over, parsed away from the window's thread.
    t.app->phonePane().showListing(listing);
    QCOMPARE(testing::phoneRowCount(*t.app), maxListingRows);
    QCOMPARE(t.prompter.shown.size(), 1);
    QVERIFY(t.prompter.shown.constFirst().contains(QString::number(maxListingRows)));
    QCOMPARE(t.app->window().phone().pathBox()->text(), u"/d/"_s);
    QTest::qWait(30);
    qInfo() << "largest event-loop gap:" << latency.largestGapMs() << "ms";
}

// Fault: a listing of millions of entries parsed whole before the row cap is applied
// (before, 8M rows in one 16 MiB frame: the window stalled 7.3 s and the process peaked
// at 645 MiB; 1M rows: 1.8 s, 189 MiB). After: parsing stops at the cap and the rest is
// only counted; the frame is decoded and parsed away from the window's thread, its bytes
// neither copied out of the reader nor kept beside the decoded text. Printed on the shared
// 2-core build machine, other builds and two fuzzers running: before, at load 9 to 10, the
// window held 0.45 to 1.5 s and the peak was 52 to 63 MiB above the start; after, at load
// 5.5 to 9.7, 25 to 96 ms and 47 to 60 MiB.
void TestHostilePeers::listingOfMillionsStopsAtTheCap()
{
    PairedPhone p;
    // 8M folder entries "/" and the "|" between them fill the 16 MiB a command frame may have.
    constexpr qsizetype entries = 8'000'000;
    QByteArray listing = QByteArray("/|").repeated(entries);
    listing.chop(1);
    // Built before the measure starts: only the program's own work counts.
    QByteArray framed = frame::build(listing);
    listing = QByteArray();
    processMemory::resetPeak();
    const qint64 before = processMemory::peakResidentKib();
    const LoopLatency latency;
    p.phone.sendCommandBytes(std::exchange(framed, {}));
    QTRY_COMPARE_WITH_TIMEOUT(testing::phoneRowCount(*p.t.app), maxListingRows, 30000);
    QTRY_COMPARE(p.t.prompter.shown.size(), 1);
    QCOMPARE(p.t.app->window().phone().pathBox()->text(), u"/"_s);
    QTest::qWait(50);
    qInfo() << entries << "entries: largest event-loop gap" << latency.largestGapMs() << "ms, peak"
            << (processMemory::peakResidentKib() - before) / 1024 << "MiB above the start";
}

// Fault: a 16 MiB text (under the 64 K-character cut once its line ends are counted)
// stalling the window (before: 2.15 s; then, cut to what is shown before the text window
// lays it out, 0.27 to 1.1 s at load 9 to 10). After: the frame is decoded and searched for
// its kind away from the window's thread, and the box lays the cut text out once, after it
// shows. Printed at load 5.5 to 9.7 on the shared 2-core machine: short lines 16 to 40 ms;
// one line 38 to 139 ms, the box laying out 64 K characters in one line.
void TestHostilePeers::hugeTextCostsLittle_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("short lines") << u"一行文字,"_s + QString(40, u'x') + u"\r\n"_s;
    QTest::newRow("one line") << u"一行文字,"_s + QString(40, u'x');
}

void TestHostilePeers::hugeTextCostsLittle()
{
    QFETCH(QString, line);
    PairedPhone p;
    QString text = msg::text.toString();
    while (text.size() < 14 * 1024 * 1024)
        text += line;
    const QByteArray framed = frame::build(gbk::encodeLossy(text));
    text.clear();
    const LoopLatency latency;
    p.phone.sendCommandBytes(framed);
    QTRY_VERIFY_WITH_TIMEOUT(p.t.app->textExchange().window(), 20000);
    QTest::qWait(50);
    const QString shown = p.t.app->textExchange().window()->textBox->toPlainText();
    QVERIFY(shown.startsWith(u"一行文字,"_s));
    QVERIFY(shown.size() <= TextExchange::maxTextLength);
    qInfo() << framed.size() - frame::overhead << "bytes of text: largest event-loop gap" << latency.largestGapMs()
            << "ms";
}

// Fault: pictures kept without a total bound (before: 3,151 MiB for 100 rows of 31 MiB
// pictures). After: each kept picture is at most 160 × 120, and all of them together stay
// within PictureCache::maxBytes (64 MiB): the folders shown longest ago go first, and a
// folder that alone would pass the bound keeps no more.
void TestHostilePeers::picturesStayWithinTheirCap()
{
    PictureCache cache;
    const QImage picture(thumbnailPicture::keptSize, QImage::Format_RGB32);
    auto fill = [&](const QString &folder) {
        int kept = 0;
        while (cache.keep(folder, { QString::number(kept), kept, {} }, picture))
            ++kept;
        return kept;
    };
    const int first = fill(u"/a/"_s);
    QVERIFY(cache.bytesKept() <= PictureCache::maxBytes);
    QVERIFY(cache.fetched(u"/a/"_s, { u"0"_s, 0, {} }));
    QVERIFY(!cache.fetched(u"/a/"_s, { QString::number(first), first, {} }));
    // Another folder: the first one makes room.
    QVERIFY(cache.keep(u"/b/"_s, { u"x"_s, 1, {} }, picture));
    QVERIFY(!cache.fetched(u"/a/"_s, { u"0"_s, 0, {} }));
    QVERIFY(cache.bytesKept() <= PictureCache::maxBytes);
    // A changed or vanished file loses its picture with the listing that shows it.
    cache.listed(u"/b/"_s, { { u"x"_s, 2, {} } });
    QVERIFY(!cache.fetched(u"/b/"_s, { u"x"_s, 1, {} }));
    QCOMPARE(cache.bytesKept(), 0);
    qInfo() << first << "pictures of" << thumbnailPicture::keptSize << "kept within" << PictureCache::maxBytes
            << "bytes";
}

void TestHostilePeers::randomBytesKeepTheLastGoodFolder_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : { 1U, 2U, 3U, 4U, 5U })
        QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
}

// Fault: a listing of random bytes putting a path into the path box that cannot be sent
// (before: 2 of 3 seeds), so refreshes and a returning phone got nothing. After: the box
// keeps the last folder that can be sent, and a refresh asks for it.
void TestHostilePeers::randomBytesKeepTheLastGoodFolder()
{
    QFETCH(quint32, seed);
    PairedPhone p;
    p.phone.sendCommandText(msg::buildListing({ 2, {}, { u"/sdcard/好/a.txt"_s }, {}, {}, {} }));
    QTRY_COMPARE(p.t.app->window().phone().pathBox()->text(), u"/sdcard/好/"_s);
    QRandomGenerator random(seed);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    // Some of it shaped like a listing, so there are paths to take.
    noise.replace('\x01', '/');
    const qsizetype sent = p.phone.commandTexts().size();
    p.phone.sendCommandBytes(frame::build(noise));
    p.phone.sendCommandText(u"|删除文件成功|"_s); // answered by a refresh
    QTRY_COMPARE(p.phone.commandTexts().size(), sent + 1);
    const QString shown = p.t.app->window().phone().pathBox()->text();
    QVERIFY(shown.startsWith(u'/') && gbk::canEncode(shown));
    QCOMPARE(p.phone.commandTexts().constLast(), msg::expandDirRequest(shown));
}

QTEST_MAIN(TestHostilePeers)
#include "tst_hostile_peers.moc"
