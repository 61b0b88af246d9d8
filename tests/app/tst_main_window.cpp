// The main window as the user first sees it, the connection state it shows, and the
// start-up and shutdown sequences against a raw peer on loopback.
#include "AppWithPeer.h"
#include "RawPeer.h"
#include "TestApp.h"
#include "TestPorts.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "download/DownloadWindow.h"
#include "link/ConnectionManager.h"
#include "link/Frame.h"
#include "link/GbkCodec.h"
#include "link/PhoneLink.h"
#include "ui/BalloonTips.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpState();
    void controlsKeepTheirDesignNames_data();
    void controlsKeepTheirDesignNames();
    void shutdownSaysGoodbyeBeforeDropping();
    void connectionStateFollowsTheCommandClient();
    void reconnectAsksForTheShownFolder();
    void newestCommandClientWins();
    void dataClientFromAForeignHostIsDropped();
    void clientsBeyondTheLimitAreRefused();
    void searchIsAnsweredAndFloodsCollapse();
    void disconnectOnlyOnYes();
    void guardOffersToReconnect();
    void downloadButtonAsksOnlyWhileConnected();
    void secondCopyOfTheSameExecutableEndsAtOnce();
    void terminatedProgramSaysGoodbye();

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
    QCOMPARE(window.topBar().statusLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(window.topBar().connectButton()->toolTip(), u"连接手机"_s);
    QVERIFY(window.phone().favouritesList()->isHidden());
    QTRY_COMPARE(peer.announcements.size(), 1);
    QCOMPARE(peer.announcements.first(), gbk::encodeLossy(u"电脑端|127.0.0.1"));
    QTest::qWait(100);
    QCOMPARE(peer.announcements.size(), 1);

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
    t.app->pending().phoneClipText = u"/sdcard/a.jpg\r\n/sdcard/b.jpg"_s;
    RawPeer peer(t.portBase);
    QVERIFY(peer.connectCommand());
    QVERIFY(dropStartFolderRequest(peer));
    QVERIFY(peer.connectData());
    QTRY_VERIFY(!t.app->link().phoneDataAddress().isEmpty());

    t.app->window().close();

    QTRY_COMPARE(peer.command->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(peer.data->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(peer.commandReceived, frame::build(gbk::encodeLossy(u"|断开连接|/sdcard/a.jpg\r\n/sdcard/b.jpg")));
}

void TestMainWindow::connectionStateFollowsTheCommandClient()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    QTRY_COMPARE(peer.announcements.size(), 1);
    t.app->phonePane().showListing(u"/sdcard/DCIM"_s);
    t.app->pending().pcSourcePaths = { u"/tmp/a"_s };
    t.app->transferRun().uploadIndex = 2;

    QVERIFY(peer.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);
    QCOMPARE(statusLabel(t)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(t.app->window().topBar().connectButton()->toolTip(), u"断开手机连接"_s);
    QCOMPARE(hostOf(t.app->link().phoneAddress()), u"127.0.0.1"_s);

    peer.command->disconnectFromHost();
    QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);
    QCOMPARE(t.app->window().topBar().connectButton()->toolTip(), u"连接手机"_s);
    QCOMPARE(t.app->window().topBar().connectionHint()->text(), u"已断开,打开手机端程序后点击连接按钮可连接"_s);
    QVERIFY(t.app->link().phoneAddress().isEmpty());
    QVERIFY(t.app->pending().pcSourcePaths.isEmpty());
    QCOMPARE(t.app->transferRun().uploadIndex, 0);
    QCOMPARE(t.app->phoneFolder().rowCount(), 0);
    // Every disconnection announces exactly once.
    QTRY_COMPARE(peer.announcements.size(), 2);
    QTest::qWait(100);
    QCOMPARE(peer.announcements.size(), 2);
}

void TestMainWindow::reconnectAsksForTheShownFolder()
{
    TestApp t;
    t.start();
    t.app->window().phone().pathBox()->setText(u"/sdcard/DCIM/"_s);
    RawPeer first(t.portBase);
    QVERIFY(first.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);
    QTest::qWait(50);
    QVERIFY(first.commandReceived.isEmpty()); // the first connection asks nothing
    first.command->disconnectFromHost();
    QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);

    RawPeer second(t.portBase);
    QVERIFY(second.connectCommand());
    QTRY_COMPARE(second.commandTexts(), QStringList { u"|展开目录|/sdcard/DCIM/"_s });
    QCOMPARE(t.app->connectionState().refreshOnConnect, 0);
}

void TestMainWindow::newestCommandClientWins()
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

    t.app->link().sendCommand(u"|请继续发送|");
    QTRY_COMPARE(newer.commandTexts(), QStringList { u"|请继续发送|"_s });
    QVERIFY(older.commandReceived.isEmpty());

    // Any command client leaving disconnects, whichever it was.
    older.command->disconnectFromHost();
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
    QTRY_COMPARE(stranger.data->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(t.app->link().phoneDataAddress(), phoneData);
}

void TestMainWindow::clientsBeyondTheLimitAreRefused()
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
    // The ones that were let in are the first ones; the program keeps answering them.
    QVERIFY(crowd.front()->command->state() == QAbstractSocket::ConnectedState);
}

void TestMainWindow::searchIsAnsweredAndFloodsCollapse()
{
    TestApp t;
    RawPeer peer(t.portBase);
    QVERIFY(peer.listenForAnnouncements());
    t.start();
    QTRY_COMPARE(peer.announcements.size(), 1);

    peer.searchPc(gbk::encodeLossy(u"寻找电脑"));
    QTest::qWait(50);
    QCOMPARE(peer.announcements.size(), 1); // no closing bar: not a search

    QTest::qWait(ConnectionManager::searchAnswerIntervalMs);
    peer.searchPc(gbk::encodeLossy(u"寻找电脑端|手机X"));
    QTRY_COMPARE(peer.announcements.size(), 2);

    for (int i = 0; i < 200; ++i)
        peer.searchPc(gbk::encodeLossy(u"寻找电脑端|"));
    QTest::qWait(2 * ConnectionManager::searchAnswerIntervalMs);
    QCOMPARE(peer.announcements.size(), 3); // a burst answers once
}

void TestMainWindow::disconnectOnlyOnYes()
{
    TestApp t;
    t.start();
    RawPeer peer(t.portBase);
    QVERIFY(peer.connectCommand());
    QTRY_COMPARE(statusLabel(t)->text(), u"已连接"_s);

    t.prompter.queueYesNo(false);
    t.app->window().topBar().connectButton()->click();
    QCOMPARE(t.prompter.shown.last(), u"已经连接上手机,要断开与手机的连接吗?"_s);
    QTest::qWait(50);
    QCOMPARE(statusLabel(t)->text(), u"已连接"_s);
    QCOMPARE(peer.command->state(), QAbstractSocket::ConnectedState);

    t.prompter.queueYesNo(true);
    t.app->window().topBar().connectButton()->click();
    QTRY_COMPARE(statusLabel(t)->text(), u"已断开"_s);
    QTRY_COMPARE(peer.command->state(), QAbstractSocket::UnconnectedState);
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
    QCOMPARE(t.prompter.shown, QStringList { u"您已经安装手机端,还要下载吗?"_s });
    QTest::qWait(50);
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
    QProcess running;
    running.start(first, arguments(testing::freePortBase()));
    QVERIFY(running.waitForStarted());
    QTest::qWait(500);
    QCOMPARE(running.state(), QProcess::Running);

    QProcess second;
    second.start(first, arguments(testing::freePortBase()));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QProcess beside;
    beside.start(renamed, arguments(testing::freePortBase()));
    QVERIFY(beside.waitForStarted());
    QTest::qWait(500);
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

    QVERIFY(peer.connectCommand());
    QVERIFY(peer.connectData());
    QTest::qWait(300);
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QTRY_COMPARE(peer.commandTexts(), (QStringList { u"|展开目录|/sdcard/"_s, u"|断开连接|"_s }));
    QTRY_COMPARE(peer.command->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(peer.data->state(), QAbstractSocket::UnconnectedState);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
