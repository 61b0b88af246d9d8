// The main window as the user first sees it, the connection state it shows, and the
// start-up and shutdown sequences against a raw peer on loopback.
#include "AppWithPeer.h"
#include "RawPeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "applink/DownloadWindow.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "platform/SingleInstance.h"
#include "session/ConnectionManager.h"
#include "ui/BalloonTips.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"
#include "ui/WidgetPrompter.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QUdpSocket>

using namespace Qt::StringLiterals;

class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneOnANewHostKeepsItsDataChannel();
    void startUpState();
    void controlsKeepTheirDesignNames_data();
    void controlsKeepTheirDesignNames();
    void shutdownSaysGoodbyeBeforeDropping();
    void connectionStateFollowsTheCommandClient();
    void reconnectAsksForTheShownFolder();
    void newestClientFromThePhonesHostWins();
    void dataClientFromAForeignHostIsDropped();
    void crowdBeyondTheLimitMakesRoom();
    void searchIsAnsweredAndFloodsCollapse();
    void disconnectOnlyOnYes();
    void guardOffersToReconnect();
    void downloadButtonAsksOnlyWhileConnected();
    void secondCopyOfTheSameExecutableEndsAtOnce();
    void terminatedProgramSaysGoodbye();
    void commandLineNeedsNoDisplay_data();
    void commandLineNeedsNoDisplay();
    void secondCopyRaisesTheRunningWindow();
    void takenPortsAreNamedInTheWindow_data();
    void takenPortsAreNamedInTheWindow();

private:
    static QLabel *statusLabel(TestApp &t) { return t.app->window().topBar().statusLabel(); }
};

void TestMainWindow::startUpState()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    MainWindow &window = t.app->window();

    QCOMPARE(window.windowTitle(), u"DozozaDUr V6.2"_s);
    QCOMPARE(window.size(), QSize(810, 559));
    QVERIFY(!window.actions().paste()->isEnabled());
    QVERIFY(!window.topBar().pasteButton()->isEnabled()); // the button is the action
    QVERIFY(!window.topBar().pasteButton()->icon().isNull()); // and keeps its picture when the action changes
    QCOMPARE(window.topBar().statusLabel()->text(), u"已断开"_s);
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.topBar().statusLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(window.topBar().connectButton()->toolTip(), u"连接手机"_s);
    QVERIFY(window.phone().favouritesList()->isHidden());
    QCOMPARE(peer.settledAnnouncements(t.app->link()), QList<QByteArray> { gbk::encodeLossy(u"电脑端|127.0.0.1") });

    // The download button has no tip of its own; its area's tip shows over it.
    QVERIFY(window.topBar().downloadButton()->toolTip().isEmpty());
    const QPoint centre = window.topBar().downloadButton()->geometry().center();
    QCOMPARE(window.tips().areaTipAt(centre), u"下载手机端程序"_s);
    QCOMPARE(window.tips().areaTipAt(window.topBar().cutButton()->geometry().center()), u"剪切"_s);
}

void TestMainWindow::controlsKeepTheirDesignNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("phone picture") << u"图片框2"_s << QRect(96, 3, 16, 16);
    QTest::newRow("hint") << u"连接提示标签"_s << QRect(184, 4, 272, 16);
    QTest::newRow("connect") << u"连接按钮"_s << QRect(732, 3, 16, 16);
    QTest::newRow("status") << u"标签1"_s << QRect(749, 3, 49, 16);
    QTest::newRow("tab control") << u"选择夹1"_s << QRect(-2, 0, 802, 536);
    QTest::newRow("pc list") << u"超级列表框1"_s << QRect(145, 50, 649, 478);
    QTest::newRow("phone path") << u"手机目录"_s << QRect(11, 29, 655, 24);
    QTest::newRow("phone list") << u"超级列表框2"_s << QRect(11, 57, 783, 471);
    QTest::newRow("favourites") << u"列表框1"_s << QRect(673, 53, 120, 267);
    QTest::newRow("cut") << u"剪切按钮"_s << QRect(526, 3, 16, 16);
    QTest::newRow("copy") << u"复制按钮"_s << QRect(554, 3, 16, 16);
    QTest::newRow("paste") << u"粘贴按钮"_s << QRect(582, 3, 16, 16);
    QTest::newRow("delete") << u"删除按钮"_s << QRect(610, 3, 16, 16);
    QTest::newRow("download") << u"下载按钮"_s << QRect(666, 3, 16, 16);
    QTest::newRow("info") << u"信息按钮"_s << QRect(698, 3, 16, 16);
    QTest::newRow("drive box") << u"驱动器框1"_s << QRect(9, 28, 136, 20);
    QTest::newRow("folder tree") << u"目录框1"_s << QRect(8, 50, 136, 478);
    QTest::newRow("pc path") << u"电脑目录"_s << QRect(145, 28, 649, 20);
    QTest::newRow("desktop") << u"桌面按钮"_s << QRect(497, 4, 16, 16);
    QTest::newRow("paste picture") << u"粘贴按钮1"_s << QRect(8, 8, 16, 16);
    QTest::newRow("up") << u"按钮1"_s << QRect(672, 28, 64, 24);
    QTest::newRow("add favourite") << u"添加收藏按钮"_s << QRect(743, 28, 21, 24);
    QTest::newRow("favourites button") << u"收藏夹按钮"_s << QRect(769, 28, 21, 24);
    QTest::newRow("text picture") << u"发文字"_s << QRect(499, 3, 16, 16);
}

void TestMainWindow::controlsKeepTheirDesignNames()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    MainWindow window;
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
}

void TestMainWindow::shutdownSaysGoodbyeBeforeDropping()
{
    TestApp t;
    t.start();
    RawPeer peer(t.portBase);
    QVERIFY(peer.connectCommand());
    QVERIFY(dropStartFolderRequest(peer));
    QVERIFY(peer.connectData());
    QTRY_VERIFY(!t.app->link().phoneDataAddress().isEmpty());
    // The phone rows copied for a paste on the PC are named in the goodbye.
    peer.sendCommandText(u"*目录与文件*/sdcard/a.jpg|文件|/sdcard/b.jpg|文件|/sdcard/c.jpg"_s);
    QTRY_COMPARE(testing::phoneRowCount(*t.app), 3);
    user::copyPhoneRows(*t.app, { u"a.jpg"_s, u"b.jpg"_s });

    t.app->window().close();

    QTRY_COMPARE(peer.command->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(peer.data->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(peer.commandReceived, frame::build(gbk::encodeLossy(u"|断开连接|/sdcard/a.jpg\r\n/sdcard/b.jpg")));
}

// Fault: the state shown not following the command client; the phone's rows, or a PC
// copy waiting for a paste on the phone page, outliving the phone that left.
void TestMainWindow::connectionStateFollowsTheCommandClient()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    QTRY_COMPARE(peer.announcements.size(), 1);
    QTemporaryDir pc;
    QVERIFY(testing::writeFile(pc.filePath(u"a.txt"_s), "a"));
    user::copyPcFiles(*t.app, pc.path(), { u"a.txt"_s });

    QVERIFY(peer.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);
    QCOMPARE(statusLabel(t)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(t.app->window().topBar().connectButton()->toolTip(), u"断开手机连接"_s);
    QCOMPARE(hostOf(t.app->link().phoneAddress()), u"127.0.0.1"_s);
    QVERIFY(dropStartFolderRequest(peer));
    peer.sendCommandText(u"/sdcard/DCIM*目录与文件*/sdcard/b.txt"_s);
    QTRY_COMPARE(testing::phoneRows(*t.app), (QStringList { u"DCIM"_s, u"b.txt"_s }));

    peer.command->disconnectFromHost();
    QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);
    QCOMPARE(t.app->window().topBar().connectButton()->toolTip(), u"连接手机"_s);
    QCOMPARE(t.app->window().topBar().connectionHint()->text(), u"已断开,打开手机端程序后点击连接按钮可连接"_s);
    QVERIFY(t.app->link().phoneAddress().isEmpty());
    QCOMPARE(testing::phoneRows(*t.app), QStringList {});
    // Every disconnection announces exactly once. The leaving is announced through a
    // throttle: a second announcement would come a reconnect interval later.
    QTRY_COMPARE(peer.announcements.size(), 2);
    QTest::qWait(ConnectionManager::reconnectIntervalMs);
    QCOMPARE(peer.settledAnnouncements(t.app->link()).size(), 2);

    // The copy went with the phone: a paste once it is back uploads nothing.
    RawPeer back(t.portBase);
    QVERIFY(back.connectCommand());
    QTRY_COMPARE(back.commandTexts(), QStringList { u"|展开目录|/sdcard/"_s });
    user::pasteOnPhonePage(*t.app);
    t.app->link().sendCommand(u"|marker|"_s);
    QTRY_COMPARE(back.commandTexts(), (QStringList { u"|展开目录|/sdcard/"_s, u"|marker|"_s }));
    QVERIFY(t.prompter.shown.isEmpty());
}

// Fault: a returning phone not asked for the folder shown. A client of its host that takes
// over the connection is a new conversation: what the old one was asked and did not answer
// is asked again.
void TestMainWindow::reconnectAsksForTheShownFolder()
{
    AppWithPeer first;
    QVERIFY(first.connect());
    QVERIFY(first.openPhoneFolder(u"/sdcard/DCIM/"_s));
    first.peer.command->disconnectFromHost();
    QTRY_COMPARE(statusLabel(first.t)->text(), u"已断开"_s);

    RawPeer second(first.t.portBase);
    QVERIFY(second.connectCommand());
    QTRY_COMPARE(second.commandTexts(), QStringList { u"|展开目录|/sdcard/DCIM/"_s });

    RawPeer third(first.t.portBase);
    QVERIFY(third.connectCommand());
    QTRY_VERIFY(hostOf(first.app().link().phoneAddress()) == u"127.0.0.1"_s
        && first.app().link().phoneAddress().endsWith(u':' + QString::number(third.command->localPort())));
    first.app().link().sendCommand(u"|marker|");
    QTRY_COMPARE(third.commandTexts(), (QStringList { u"|展开目录|/sdcard/DCIM/"_s, u"|marker|"_s }));
}

void TestMainWindow::newestClientFromThePhonesHostWins()
{
    TestApp t;
    t.start();
    RawPeer older(t.portBase);
    RawPeer newer(t.portBase);
    QVERIFY(older.connectCommand());
    QTRY_VERIFY(!t.app->link().phoneAddress().isEmpty());
    QVERIFY(dropStartFolderRequest(older));
    const QString olderAddress = t.app->link().phoneAddress();
    QVERIFY(newer.connectCommand());
    QTRY_VERIFY(t.app->link().phoneAddress() != olderAddress);
    QCOMPARE(older.command->state(), QAbstractSocket::ConnectedState); // superseded, not dropped
    // A new conversation: the folder the older one never answered is asked for again.
    QVERIFY(answerStartFolderRequest(newer));

    t.app->link().sendCommand(u"|请继续发送|");
    QTRY_COMPARE(newer.commandTexts(), QStringList { u"|请继续发送|"_s });
    QVERIFY(older.commandReceived.isEmpty());

    // The client it replaced leaving changes nothing; the phone leaving disconnects.
    older.command->disconnectFromHost();
    QTRY_COMPARE(older.command->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(newer.roundTrip());
    QCOMPARE(statusLabel(t)->text(), u"已连接"_s);
    newer.command->disconnectFromHost();
    QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);
    QVERIFY(t.app->link().phoneAddress().isEmpty());
}

void TestMainWindow::dataClientFromAForeignHostIsDropped()
{
    TestApp t;
    t.start();
    RawPeer phone(t.portBase);
    QVERIFY(phone.connectCommand());
    QVERIFY(phone.connectData());
    QTRY_VERIFY(!t.app->link().phoneDataAddress().isEmpty());
    const QString phoneData = t.app->link().phoneDataAddress();

    RawPeer stranger(t.portBase, QHostAddress(u"127.0.0.2"_s));
    QVERIFY(stranger.connectData());
    // Only a candidate while the phone is paired: it idles out, never becoming the phone's.
    QTRY_COMPARE_WITH_TIMEOUT(
        stranger.data->state(), QAbstractSocket::UnconnectedState, PhoneLink::idleClientCloseMs + 3000);
    QCOMPARE(t.app->link().phoneDataAddress(), phoneData);
}

void TestMainWindow::crowdBeyondTheLimitMakesRoom()
{
    TestApp t;
    t.start();
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int i = 0; i < PhoneLink::maxClientsPerChannel + 12; ++i) {
        crowd.push_back(std::make_unique<RawPeer>(t.portBase));
        QVERIFY(crowd.back()->connectCommand());
    }
    auto stillConnected = [&crowd] {
        return std::count_if(crowd.begin(), crowd.end(),
            [](const auto &peer) { return peer->command->state() == QAbstractSocket::ConnectedState; });
    };
    QTRY_COMPARE(stillConnected(), qsizetype(PhoneLink::maxClientsPerChannel));
    // Room is made by closing the oldest; the newest, the phone, is answered.
    QCOMPARE(crowd.front()->command->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(t.app->link().phoneAddress(),
        crowd.back()->command->localAddress().toString() + u':' + QString::number(crowd.back()->command->localPort()));
}

void TestMainWindow::searchIsAnsweredAndFloodsCollapse()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    QTRY_COMPARE(peer.announcements.size(), 1);

    // No closing bar: not a search. Were it answered, the search after it would be
    // answered a throttle interval later, a third announcement.
    peer.searchPc(gbk::encodeLossy(u"寻找电脑"));
    peer.searchPc(gbk::encodeLossy(u"寻找电脑端|手机X"));
    QTRY_COMPARE(peer.announcements.size(), 2);
    QTest::qWait(ConnectionManager::searchAnswerIntervalMs);
    QCOMPARE(peer.settledAnnouncements(t.app->link()).size(), 2);

    // A burst, a throttle interval after the last answer: answered at once, and the rest
    // of it once more at the interval's end.
    for (int i = 0; i < 200; ++i)
        peer.searchPc(gbk::encodeLossy(u"寻找电脑端|"));
    QTest::qWait(2 * ConnectionManager::searchAnswerIntervalMs);
    QCOMPARE(peer.settledAnnouncements(t.app->link()).size(), 4);
}

// Also: a deliberate disconnect that does not hold, the phone searching again and
// being answered at once.
void TestMainWindow::disconnectOnlyOnYes()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    QTRY_COMPARE(peer.announcements.size(), 1);
    QVERIFY(peer.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);
    QVERIFY(answerStartFolderRequest(peer));

    t.prompter.queueYesNo(false);
    t.app->window().topBar().connectButton()->click();
    QCOMPARE(t.prompter.shown.last(), u"已经连接上手机,要断开与手机的连接吗?"_s);
    QVERIFY(peer.roundTrip());
    QCOMPARE(statusLabel(t)->text(), u"已连接"_s);
    QCOMPARE(peer.command->state(), QAbstractSocket::ConnectedState);

    t.prompter.queueYesNo(true);
    t.app->window().topBar().connectButton()->click();
    QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);
    QTRY_COMPARE(peer.command->state(), QAbstractSocket::UnconnectedState);

    // Sent away by the user, the phone is neither invited back nor answered...
    peer.searchPc(gbk::encodeLossy(u"寻找电脑端|"));
    QTest::qWait(2 * ConnectionManager::searchAnswerIntervalMs);
    QCOMPARE(peer.settledAnnouncements(t.app->link()).size(), 1);
    // ...until the user connects again.
    t.app->window().topBar().connectButton()->click();
    QTRY_COMPARE(peer.announcements.size(), 2);
    peer.searchPc(gbk::encodeLossy(u"寻找电脑端|"));
    QTRY_COMPARE(peer.announcements.size(), 3);
}

void TestMainWindow::guardOffersToReconnect()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    QTRY_COMPARE(peer.announcements.size(), 1);

    t.prompter.queueYesNo(false);
    QVERIFY(!t.app->connection().guard());
    QCOMPARE(t.prompter.shown.last(), u"已经断开,是否重新连接?"_s);
    t.prompter.queueYesNo(true);
    QVERIFY(!t.app->connection().guard());
    QTRY_COMPARE(peer.announcements.size(), 2);
}

void TestMainWindow::downloadButtonAsksOnlyWhileConnected()
{
    TestApp t;
    t.start();
    MainWindow &window = t.app->window();
    window.topBar().downloadButton()->click();
    QVERIFY(t.prompter.shown.isEmpty());
    QTRY_VERIFY(window.findChild<DownloadWindow *>());
    window.findChild<DownloadWindow *>()->close();
    QTRY_VERIFY(!window.findChild<DownloadWindow *>());

    RawPeer peer(t.portBase);
    QVERIFY(peer.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);
    t.prompter.queueYesNo(false);
    window.topBar().downloadButton()->click();
    // The scripted No is given at once; a Yes opens the window in its answer.
    QCOMPARE(t.prompter.shown, QStringList { u"您已经安装手机端,还要下载吗?"_s });
    QVERIFY(!window.findChild<DownloadWindow *>());
}

void TestMainWindow::secondCopyOfTheSameExecutableEndsAtOnce()
{
    // Names of their own, so a copy of the program running elsewhere on this machine
    // cannot hold the instance these copies compete for.
    QTemporaryDir folder;
    const QString unique = QString::number(QCoreApplication::applicationPid());
    const QString first = folder.filePath(u"dozozadur-test-"_s + unique);
    const QString renamed = folder.filePath(u"dozozadur-copy-"_s + unique);
    QVERIFY(QFile::copy(QStringLiteral(DOZOZADUR_EXECUTABLE), first));
    QVERIFY(QFile::copy(QStringLiteral(DOZOZADUR_EXECUTABLE), renamed));

    auto arguments = [](quint16 base) {
        return QStringList { u"--listen"_s, u"127.0.0.1"_s, u"--announce"_s, u"127.0.0.1"_s, u"--port-base"_s,
            QString::number(base) };
    };
    // Up and holding the single instance once it has announced itself.
    auto startAndAnnounce = [&arguments](QProcess &process, const QString &executable) {
        const quint16 base = testing::freePortBase();
        RawPeer peer(base);
        if (!peer.listenForAnnouncements())
            return false;
        process.start(executable, arguments(base));
        return process.waitForStarted() && QTest::qWaitFor([&peer] { return !peer.announcements.isEmpty(); }, 10000);
    };
    QProcess running;
    QVERIFY(startAndAnnounce(running, first));
    QCOMPARE(running.state(), QProcess::Running);

    QProcess second;
    second.start(first, arguments(testing::freePortBase()));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QProcess beside;
    QVERIFY(startAndAnnounce(beside, renamed));
    QCOMPARE(beside.state(), QProcess::Running);

    for (QProcess *process : { &running, &beside }) {
        process->terminate();
        QVERIFY(process->waitForFinished(5000));
    }
}

// A stopped program (Ctrl+C, a service stop) closes its window the ordinary way: the
// goodbye reaches the phone before the process ends.
void TestMainWindow::terminatedProgramSaysGoodbye()
{
    const quint16 base = testing::freePortBase();
    QTemporaryDir folder;
    const QString executable
        = folder.filePath(u"dozozadur-goodbye-"_s + QString::number(QCoreApplication::applicationPid()));
    QVERIFY(QFile::copy(QStringLiteral(DOZOZADUR_EXECUTABLE), executable));
    RawPeer peer(base);
    QVERIFY(peer.listenForAnnouncements());
    QProcess program;
    program.start(executable,
        { u"--listen"_s, u"127.0.0.1"_s, u"--announce"_s, u"127.0.0.1"_s, u"--port-base"_s, QString::number(base) });
    QVERIFY(program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(peer.announcements.size(), 1, 10000);

    // Taken as the phone's once the start folder is asked for and a round trip on the
    // command channel has followed the data channel's connection.
    QVERIFY(peer.connectCommand());
    QVERIFY(answerStartFolderRequest(peer));
    QVERIFY(peer.connectData());
    QVERIFY(peer.roundTrip());
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QTRY_COMPARE(peer.commandTexts(), QStringList { u"|断开连接|"_s });
    QTRY_COMPARE(peer.command->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(peer.data->state(), QAbstractSocket::UnconnectedState);
}

// Help, version and mistakes are answered before any window exists: without a display
// they must not abort. Mistakes end with code 2 and the usage.
void TestMainWindow::commandLineNeedsNoDisplay_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // on standard output for 0, standard error otherwise

    const QString program = QStringLiteral(DOZOZADUR_EXECUTABLE);
    const QString peer = QStringLiteral(DOZOZADUR_PHONE_EXECUTABLE);
    const QStringList usage { u"Usage: "_s, u"--listen"_s, u"--port-base"_s };
    QTest::newRow("program help") << program << QStringList { u"--help"_s } << 0
                                  << usage + QStringList { u"--announce"_s, u"--send"_s, u"DOZOZADUR_LOOPBACK"_s };
    QTest::newRow("program version") << program << QStringList { u"--version"_s } << 0
                                     << QStringList { u"dozozadur 6.2"_s };
    QTest::newRow("program unknown option") << program << QStringList { u"--listen"_s, u"127.0.0.1"_s, u"--bogus"_s }
                                            << 2 << usage + QStringList { u"bogus"_s };
    QTest::newRow("program stray argument") << program << QStringList { u"--listen"_s, u"127.0.0.1"_s, u"stray"_s } << 2
                                            << usage + QStringList { u"stray"_s, u"--send"_s };
    QTest::newRow("program sends what is not there")
        << program << QStringList { u"--send"_s, u"/"_s, u"not-here.txt"_s } << 1
        << QStringList { u"cannot send 'not-here.txt'"_s, u"Nothing was sent"_s };
    QTest::newRow("program bad address") << program << QStringList { u"--announce"_s, u"127.1"_s } << 2
                                         << QStringList { u"--announce"_s, u"127.1"_s };
    QTest::newRow("program port base too high")
        << program << QStringList { u"--port-base"_s, u"65532"_s } << 2 << QStringList { u"--port-base"_s, u"65531"_s };
    QTest::newRow("peer help") << peer << QStringList { u"--help"_s } << 0
                               << usage
            + QStringList { u"--search"_s, u"--root"_s, u"--id"_s, u"--say"_s, u"--answer-delay"_s,
                  u"--continue-before-done"_s };
    QTest::newRow("peer version") << peer << QStringList { u"--version"_s } << 0
                                  << QStringList { u"dozozadur-phone 6.2"_s };
    QTest::newRow("peer unknown option") << peer
                                         << QStringList { u"--root"_s, u"/tmp"_s, u"--announce"_s, u"127.0.0.1"_s } << 2
                                         << usage + QStringList { u"announce"_s };
    QTest::newRow("peer stray argument") << peer << QStringList { u"--root"_s, u"/tmp"_s, u"stray"_s } << 2
                                         << usage + QStringList { u"stray"_s };
    QTest::newRow("peer without root") << peer << QStringList { u"--search"_s, u"127.0.0.1"_s } << 2
                                       << usage + QStringList { u"--root"_s };
    QTest::newRow("peer answer delay backwards")
        << peer << QStringList { u"--root"_s, u"/tmp"_s, u"--answer-delay"_s, u"900-100"_s } << 2
        << QStringList { u"--answer-delay"_s, u"900-100"_s };
    QTest::newRow("peer bad port base") << peer << QStringList { u"--root"_s, u"/tmp"_s, u"--port-base"_s, u"0"_s } << 2
                                        << QStringList { u"--port-base"_s };
}

void TestMainWindow::commandLineNeedsNoDisplay()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, QString());
    environment.insert(QString::fromLatin1(loopbackEnvironmentVariable), u"1"_s); // should anything start
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(executable, arguments);
    if (!process.waitForFinished(10000))
        process.kill();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString text
        = QString::fromLocal8Bit(exitCode == 0 ? process.readAllStandardOutput() : process.readAllStandardError());
    for (const QString &part : std::as_const(expected))
        QVERIFY2(text.contains(part), qPrintable(u"no \"%1\" in:\n%2"_s.arg(part, text)));
}

// Started again under the same name, the program hands a raise request to the running
// copy (here this test process, holding the instance the same way) and ends with 0.
void TestMainWindow::secondCopyRaisesTheRunningWindow()
{
    QTemporaryDir folder;
    const QString name = u"dozozadur-raise-"_s + QString::number(QCoreApplication::applicationPid());
    QVERIFY(QFile::copy(QStringLiteral(DOZOZADUR_EXECUTABLE), folder.filePath(name)));
    SingleInstance running(name);
    QVERIFY(running.acquire());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);
    QWidget window;
    running.raiseOnRequest(&window);
    window.showMinimized();

    // Anything but the request is dropped.
    QLocalSocket stranger;
    stranger.connectToServer(running.serverName());
    QVERIFY(stranger.waitForConnected(5000));
    stranger.write("hello!\n");
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(raised.size(), 0);
    QVERIFY(window.isMinimized());

    QProcess second;
    second.start(folder.filePath(name),
        { u"--listen"_s, u"127.0.0.1"_s, u"--announce"_s, u"127.0.0.1"_s, u"--port-base"_s,
            QString::number(testing::freePortBase()) });
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(!second.readAllStandardError().contains("does not answer"), "the running copy did not take the request");
    QTRY_COMPARE(raised.size(), 1);
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

// A port held by another program (or a copy of this one under another name) is named
// in the window, not only on the terminal.
void TestMainWindow::takenPortsAreNamedInTheWindow_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("udp");
    QTest::addColumn<QString>("kind");
    QTest::newRow("search") << int(port::searchOffset) << true << u"UDP"_s;
    QTest::newRow("command") << int(port::commandOffset) << false << u"TCP"_s;
    QTest::newRow("data") << int(port::dataOffset) << false << u"TCP"_s;
}

void TestMainWindow::takenPortsAreNamedInTheWindow()
{
    QFETCH(int, offset);
    QFETCH(bool, udp);
    QFETCH(QString, kind);
    TestApp t;
    const auto taken = quint16(t.portBase + offset);
    QUdpSocket udpHolder;
    QTcpServer tcpHolder;
    QVERIFY(udp ? udpHolder.bind(QHostAddress::LocalHost, taken, QUdpSocket::DontShareAddress)
                : tcpHolder.listen(QHostAddress::LocalHost, taken));
    t.start();
    QCOMPARE(t.prompter.shown.size(), 1);
    const QString notice = t.prompter.shown.first();
    QVERIFY2(notice.contains(kind + u' ' + QString::number(taken)), qPrintable(notice));
    QVERIFY(notice.contains(u"另一个程序"_s));
    QCOMPARE(notice.count(u"UDP "_s) + notice.count(u"TCP "_s), 1); // only the one port
}

// Fault: the host of a phone that has left kept as the phone's, so a phone on another
// address whose data channel comes before its command channel loses the data channel:
// "已连接" shows while every transfer and thumbnail goes nowhere.
void TestMainWindow::phoneOnANewHostKeepsItsDataChannel()
{
    TestApp t;
    t.start();
    {
        RawPeer first(t.portBase);
        QVERIFY(first.connectCommand() && first.connectData());
        QTRY_VERIFY(!t.app->link().phoneDataAddress().isEmpty());
        first.command->disconnectFromHost();
        first.data->disconnectFromHost();
        QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);
    }
    RawPeer moved(t.portBase, QHostAddress(u"127.0.0.2"_s));
    QVERIFY(moved.connectData());
    QTRY_VERIFY(t.app->link().phoneDataAddress().startsWith(u"127.0.0.2:"_s));
    QVERIFY(moved.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);
    QVERIFY(answerStartFolderRequest(moved));
    QVERIFY(moved.roundTrip());
    QVERIFY(t.app->link().phoneDataAddress().startsWith(u"127.0.0.2:"_s));
    QCOMPARE(moved.data->state(), QAbstractSocket::ConnectedState);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
