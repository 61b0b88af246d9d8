// Uploads and phone-side moves driven by the phone's replies, against a raw peer that
// records the exact bytes on both channels.
#include "AppWithPeer.h"
#include "UserActions.h"
#include "link/Frame.h"
#include "link/PhoneLink.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// An upload of the files in folder into /sdcard/Up/, started as a user does: copy on
// the PC page, paste on the phone page.
struct Upload final : AppWithPeer
{
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }

    // gone: files removed between the copy and the paste.
    void start(const QStringList &names, const QStringList &gone = {})
    {
        testing::showPhoneFolder(app(), u"/sdcard/Up/"_s);
        user::copyPcFiles(app(), folder.path(), names);
        for (const QString &name : gone)
            QFile::remove(folder.filePath(name));
        user::pasteOnPhonePage(app());
    }

    ProgressWindow &progress() { return t.app->progressWindow(); }

    QString label(int number)
    {
        return u"从:"_s + app().pending().pcSourcePaths.at(number - 1) + u"\r\n到:\r\n/sdcard/Up/"_s
            + app().pending().pcNames.at(number - 1);
    }

    QTemporaryDir folder;
};
} // namespace

class TestTransfers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uploadOfThreeFiles();
    void uploadNamesTheFilesThatFailed();
    void moveOfTwoEntries();
    void strayRepliesLeaveAPendingCopyOrCutAlone();
};

// Fault: a file sent twice or skipped, frames not exact, the label naming the wrong
// file, a reply after the last file sending something, the end not listing the folder
// or leaving the lists behind.
void TestTransfers::uploadOfThreeFiles()
{
    Upload u;
    QVERIFY(u.connect(true));
    const QByteArray a = "alpha";
    const QByteArray b(300 * 1024, 'b');
    const QByteArray c = "gamma" + frame::endMarker.toByteArray();
    u.writeFile(u"a.txt"_s, a);
    u.writeFile(u"b.bin"_s, b);
    u.writeFile(u"图.jpg"_s, c);
    u.start({ u"a.txt"_s, u"b.bin"_s, u"图.jpg"_s });
    QTRY_COMPARE(u.peer.dataReceived, frame::build(a));

    u.peer.sendCommandText(u"|请继续发送|"_s);
    const QByteArray two = frame::build(a) + frame::build(b);
    QTRY_COMPARE(u.peer.dataReceived.size(), two.size());
    QVERIFY(u.peer.dataReceived == two);
    QCOMPARE(u.progress().progressText(), u.label(2));

    u.peer.sendCommandText(u"|请继续发送|"_s);
    const QByteArray all = frame::build(a) + frame::build(b) + frame::build(c);
    QTRY_COMPARE(u.peer.dataReceived.size(), all.size());
    QVERIFY(u.peer.dataReceived == all);
    QCOMPARE(u.progress().progressText(), u.label(3));
    QCOMPARE(u.app().transferRun().uploadIndex, 3);

    // One reply too many only counts.
    u.peer.sendCommandText(u"|请继续发送|"_s);
    QTRY_COMPARE(u.app().transferRun().uploadIndex, 4);
    QCOMPARE(u.progress().progressText(), u.label(3));

    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(u.peer.commandTexts().size(), 2);
    QCOMPARE(u.peer.commandTexts().first(),
        u"|复制到手机|17|*|/sdcard/Up/a.txt\r\n307212|*|/sdcard/Up/b.bin\r\n25|*|/sdcard/Up/图.jpg"_s);
    QCOMPARE(u.peer.commandTexts().last(), u"|展开目录|/sdcard/Up/"_s);
    QVERIFY(u.peer.dataReceived == all);
    QVERIFY(!u.progress().isVisible());
    QCOMPARE(u.app().transferRun().uploadIndex, 0);
    QVERIFY(u.app().pending().pcSourcePaths.isEmpty());
    QVERIFY(u.app().pending().pcNames.isEmpty());
    QVERIFY(u.app().pending().pcHeaderList.isEmpty());
    QVERIFY(u.t.prompter.shown.isEmpty());
}

// Fault: an unreadable file skipped (the phone would store the next file under its
// name) or passed over in silence.
void TestTransfers::uploadNamesTheFilesThatFailed()
{
    Upload u;
    QVERIFY(u.connect(true));
    u.writeFile(u"a.txt"_s, "alpha");
    u.writeFile(u"gone.txt"_s, "here at the copy");
    u.start({ u"a.txt"_s, u"gone.txt"_s }, { u"gone.txt"_s });
    u.peer.sendCommandText(u"|请继续发送|"_s);
    QTRY_COMPARE(u.peer.dataReceived, frame::build("alpha") + frame::build({}));

    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(u.t.prompter.shown.size(), 1);
    QVERIFY(u.t.prompter.shown.first().contains(QDir::toNativeSeparators(u.folder.filePath(u"gone.txt"_s))));
    QVERIFY(!u.t.prompter.shown.first().contains(u"a.txt"_s));

    // The next upload starts with a clean record.
    u.start({ u"a.txt"_s });
    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(u.app().transferRun().uploadIndex, 0);
    QCOMPARE(u.t.prompter.shown.size(), 1);
}

// Fault: the next entry not requested, moved into a folder other than the one shown,
// or the move not ending after the last entry.
void TestTransfers::moveOfTwoEntries()
{
    AppWithPeer m;
    QVERIFY(m.connect());
    testing::showPhoneFolder(m.app(), u"/sdcard/Music/"_s);
    m.app().pending().phoneCutList = { u"/sdcard/a.mp3"_s, u"/sdcard/DCIM/歌.mp3"_s };
    m.app().transferRun().uploadIndex = 1;

    m.peer.sendCommandText(u"|本机移动成功|"_s);
    QTRY_COMPARE(m.peer.commandTexts(), QStringList { u"|本机移动|/sdcard/DCIM/歌.mp3|*|/sdcard/Music/歌.mp3"_s });
    QCOMPARE(m.app().transferRun().uploadIndex, 2);

    m.peer.sendCommandText(u"|本机移动成功|"_s);
    QTRY_COMPARE(m.peer.commandTexts().size(), 2);
    QCOMPARE(m.peer.commandTexts().last(), u"|展开目录|/sdcard/Music/"_s);
    QCOMPARE(m.app().transferRun().uploadIndex, 0);
    QVERIFY(m.app().pending().phoneCutList.isEmpty());

    // A stray reply with no move running only lists the folder again.
    m.peer.sendCommandText(u"|本机移动成功|"_s);
    QTRY_COMPARE(m.peer.commandTexts().size(), 3);
    QCOMPARE(m.peer.commandTexts().last(), u"|展开目录|/sdcard/Music/"_s);
    QCOMPARE(m.app().transferRun().uploadIndex, 0);
}

// Fault: a reply with nothing running sending a PC file the phone was never told of (and
// leaving uploadIndex so that the next paste only announces), or moving cut phone files
// before they are pasted. A text typed on the phone can carry these replies.
void TestTransfers::strayRepliesLeaveAPendingCopyOrCutAlone()
{
    Upload u;
    QVERIFY(u.connect(true));
    testing::showPhoneFolder(u.app(), u"/sdcard/"_s);
    u.app().pending().pcSourcePaths = { u.writeFile(u"a.txt"_s, "alpha") };
    u.app().pending().pcNames = { u"a.txt"_s };
    u.app().pending().phoneCutList = { u"/sdcard/DCIM/b.jpg"_s };

    u.peer.sendCommandText(u"|收发文本|请继续发送|请继续发送|"_s);
    u.peer.sendCommandText(u"|本机移动成功|"_s);
    QTRY_COMPARE(u.peer.commandTexts(), QStringList { u"|展开目录|/sdcard/"_s });
    QTest::qWait(50);
    QVERIFY(u.peer.dataReceived.isEmpty());
    QCOMPARE(u.app().transferRun().uploadIndex, 0);
    QCOMPARE(u.app().pending().phoneCutList, QStringList { u"/sdcard/DCIM/b.jpg"_s });
    QCOMPARE(u.app().pending().pcNames, QStringList { u"a.txt"_s });
}

QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
