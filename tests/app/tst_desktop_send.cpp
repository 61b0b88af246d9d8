// Files sent from the desktop ("Open with", the file manager's menu, --send): a later copy
// of the real executable hands them over the single-instance channel to this process,
// which runs the application against the phone peer; the bytes are compared on the
// phone's side.
#include "PhonePeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "platform/InstanceRequest.h"
#include "platform/SingleInstance.h"
#include "wire/PhoneLink.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int waitMs = 20000;

using testing::readFile;

// The application with this process holding the single instance under a name of its
// own, as the program does, and the phone peer serving a folder.
struct Sending
{
    Sending()
        : instanceName(u"dozozadur-send-"_s + QString::number(QCoreApplication::applicationPid()))
        , instance(instanceName)
    {
        t.start();
        instanceTaken = instance.acquire();
        t.app->takeRequestsFrom(instance);
        phone = std::make_unique<PhonePeer>(phoneRoot.path(), u"SEND"_s, testing::loopbackNetwork(t.portBase));
    }

    // Connects the phone and waits for the listing of its start folder.
    bool connectPhone()
    {
        QSignalSpy listed(&t.app->phonePane(), &PhonePane::phoneKeyChanged);
        return phone->start() && listed.wait(waitMs);
    }

    // Runs a later copy of the program with --send arguments in workingFolder; its exit code.
    int sendFromDesktop(const QStringList &arguments, const QString &workingFolder)
    {
        const QString executable = programFolder.filePath(instanceName);
        if (!QFile::exists(executable) && !QFile::copy(QStringLiteral(DOZOZADUR_EXECUTABLE), executable))
            return -1;
        QProcess later;
        later.setWorkingDirectory(workingFolder);
        later.start(executable,
            QStringList { u"--listen"_s, u"127.0.0.1"_s, u"--announce"_s, u"127.0.0.1"_s, u"--port-base"_s,
                QString::number(testing::freePortBase()), u"--send"_s }
                + arguments);
        if (!later.waitForFinished(waitMs) || later.exitStatus() != QProcess::NormalExit)
            return -1;
        return later.exitCode();
    }

    QString onPhone(const QString &relativePath) const { return phoneRoot.filePath(relativePath); }

    TestApp t;
    QString instanceName;
    SingleInstance instance;
    bool instanceTaken = false;
    QTemporaryDir programFolder;
    QTemporaryDir pcFolder;
    QTemporaryDir phoneRoot;
    std::unique_ptr<PhonePeer> phone;
};
} // namespace

class TestDesktopSend final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sentFilesReachThePhoneFolderShown();
    void withoutAPhoneFilesWaitForTheUsersYes();
    void filesSentDuringQuestionsWaitForThem();
    void channelTakesOnlyLocalFilesAndFolders_data();
    void channelTakesOnlyLocalFilesAndFolders();
};

// Fault: the sender's relative paths taken in the running program's folder, a folder
// not sent as a tree, a name the phone has overwritten without the paste's question,
// bytes altered on the way.
void TestDesktopSend::sentFilesReachThePhoneFolderShown()
{
    Sending s;
    QVERIFY(s.instanceTaken);
    const QByteArray big = testing::markedContent(3 * 1024 * 1024, 'b');
    QVERIFY(QDir(s.pcFolder.path()).mkpath(u"相册/a"_s));
    QVERIFY(testing::writeFile(s.pcFolder.filePath(u"报告.bin"_s), big));
    QVERIFY(testing::writeFile(s.pcFolder.filePath(u"相册/a/1.jpg"_s), "jpeg one"));
    QVERIFY(testing::writeFile(s.pcFolder.filePath(u"相册/2.jpg"_s), "jpeg two"));
    QVERIFY(testing::writeFile(s.onPhone(u"报告.bin"_s), "older"));
    QVERIFY(s.connectPhone());

    s.t.prompter.queueYesNo(true); // overwrite 报告.bin
    QCOMPARE(s.sendFromDesktop({ u"报告.bin"_s, u"./相册/"_s }, s.pcFolder.path()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(s.onPhone(u"相册/2.jpg"_s)), QByteArray("jpeg two"), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.t.app->transfers().busy(), false, waitMs);
    QVERIFY(s.t.prompter.shown.contains(u"报告.bin已存在,是否覆盖?"_s));
    QVERIFY(readFile(s.onPhone(u"报告.bin"_s)) == big);
    QCOMPARE(readFile(s.onPhone(u"相册/a/1.jpg"_s)), QByteArray("jpeg one"));
}

// Fault: files sent while no phone is there lost, sent unasked to the next phone, or
// sent before its folder is known.
void TestDesktopSend::withoutAPhoneFilesWaitForTheUsersYes()
{
    Sending s;
    QVERIFY(s.instanceTaken);
    QVERIFY(testing::writeFile(s.pcFolder.filePath(u"notes.txt"_s), "for the phone"));
    QCOMPARE(s.sendFromDesktop({ s.pcFolder.filePath(u"notes.txt"_s) }, QDir::rootPath()), 0);
    QTRY_VERIFY(!s.t.prompter.shown.isEmpty());
    QVERIFY2(s.t.prompter.shown.constLast().startsWith(u"手机未连接"_s), qPrintable(s.t.prompter.shown.constLast()));

    s.t.prompter.queueYesNo(true);
    QVERIFY(s.connectPhone());
    QTRY_COMPARE_WITH_TIMEOUT(readFile(s.onPhone(u"notes.txt"_s)), QByteArray("for the phone"), waitMs);
    const QString question = s.t.prompter.shown.at(1);
    QVERIFY2(question.startsWith(u"手机已连接。是否把以下项目发送到手机文件夹 /sdcard/ ?"_s), qPrintable(question));
    QVERIFY(question.contains(QDir::toNativeSeparators(s.pcFolder.filePath(u"notes.txt"_s))));
}

// Fault: files sent while the questions about earlier ones are open are dropped.
void TestDesktopSend::filesSentDuringQuestionsWaitForThem()
{
    Sending s;
    QVERIFY(s.instanceTaken);
    QVERIFY(testing::writeFile(s.pcFolder.filePath(u"a.txt"_s), "new a"));
    QVERIFY(testing::writeFile(s.pcFolder.filePath(u"b.txt"_s), "b"));
    QVERIFY(testing::writeFile(s.onPhone(u"a.txt"_s), "old a"));
    QVERIFY(s.connectPhone());

    s.t.prompter.holdQuestions = true;
    QCOMPARE(s.sendFromDesktop({ u"a.txt"_s }, s.pcFolder.path()), 0);
    QTRY_COMPARE(s.t.prompter.heldQuestions, QStringList { u"a.txt已存在,是否覆盖?"_s });
    QSignalSpy taken(&s.instance, &SingleInstance::sendRequested);
    QCOMPARE(s.sendFromDesktop({ u"b.txt"_s }, s.pcFolder.path()), 0);
    QTRY_COMPARE(taken.size(), 1);
    s.t.prompter.answerHeldQuestion(true);
    QTRY_COMPARE(s.t.prompter.heldQuestions.size(), 1); // and every later one?
    s.t.prompter.answerHeldQuestion(false);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(s.onPhone(u"b.txt"_s)), QByteArray("b"), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(s.onPhone(u"a.txt"_s)), QByteArray("new a"), waitMs);
}

// Fault: a request on the channel makes the program read or send what a file manager
// could never have named: a relative path, a device, a path through "..", something
// that is not there, bytes that are not a path, a request without end.
void TestDesktopSend::channelTakesOnlyLocalFilesAndFolders_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("raised");

    static QTemporaryDir folder;
    const QString file = folder.filePath(u"名字.txt"_s);
    testing::writeFile(file, "x");
    QDir(folder.path()).mkdir(u"sub"_s);
    auto request = [](const QStringList &paths) { return instanceRequest::sendRequest(paths); };

    QTest::newRow("file and folder") << request({ file, folder.path() }) << QStringList { file, folder.path() } << true;
    QTest::newRow("left out") << request(
        { u"名字.txt"_s, u"/dev/null"_s, folder.path() + u"/sub/../名字.txt"_s, folder.filePath(u"missing"_s), file })
                              << QStringList { file } << true;
    QTest::newRow("none left") << request({ u"/dev/zero"_s }) << QStringList() << true;
    QTest::newRow("not UTF-8") << QByteArray("send\n/tmp/\xff\xfe").append('\0').append('\0') << QStringList() << false;
    QTest::newRow("unknown") << QByteArray("open /etc/passwd\n") << QStringList() << false;
    QTest::newRow("without end")
        << QByteArray("send\n").append(QByteArray(instanceRequest::maxBytes, 'a')).append('\0').append('\0')
        << QStringList() << false;
}

void TestDesktopSend::channelTakesOnlyLocalFilesAndFolders()
{
    QFETCH(QByteArray, request);
    QFETCH(QStringList, sent);
    QFETCH(bool, raised);
    SingleInstance instance(u"dozozadur-channel-"_s + QString::number(QCoreApplication::applicationPid()));
    QVERIFY(instance.acquire());
    QSignalSpy raises(&instance, &SingleInstance::raiseRequested);
    QSignalSpy sends(&instance, &SingleInstance::sendRequested);

    QLocalSocket socket;
    socket.connectToServer(instance.serverName());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    // The running copy ends every connection once it has judged the request.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, waitMs);
    QCOMPARE(raises.size(), raised ? 1 : 0);
    QCOMPARE(sends.isEmpty() ? QStringList() : sends.first().first().toStringList(), sent);
}

QTEST_MAIN(TestDesktopSend)
#include "tst_desktop_send.moc"
