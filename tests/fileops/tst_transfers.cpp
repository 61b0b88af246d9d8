// Uploads and phone-side moves driven by the phone's replies, against a raw peer that
// records the exact bytes on both channels.
#include "AppWithPeer.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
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
        const QString path = folder.filePath(name);
        testing::writeFile(path, content);
        return path;
    }

    // gone: files removed between the copy and the paste.
    bool start(const QStringList &names, const QStringList &gone = {})
    {
        if (!openPhoneFolder(u"/sdcard/Up/"_s))
            return false;
        user::copyPcFiles(app(), folder.path(), names);
        for (const QString &name : gone)
            QFile::remove(folder.filePath(name));
        user::pasteOnPhonePage(app());
        return true;
    }

    ProgressWindow &progress() { return t.app->progressWindow(); }

    // The progress text while a file after the first goes.
    QString label(const QString &name) const
    {
        return u"从:"_s + folder.filePath(name) + u"\r\n到:\r\n/sdcard/Up/"_s + name;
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
    void cancelledUploadEndsAfterTheFileInTransit();
    void moveOfFilesOneByOne();
    void strayRepliesLeaveAPendingCopyOrCutAlone_data();
    void strayRepliesLeaveAPendingCopyOrCutAlone();
};

// Fault: a file sent twice or skipped, frames not exact, a file announced before the
// phone answered for the one before, the label naming the wrong file, the bar not running
// over the whole upload, a modal progress window, the end not listing the folder, or the
// copied files left to be pasted again.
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
    QVERIFY(u.start({ u"a.txt"_s, u"b.bin"_s, u"图.jpg"_s }));
    QTRY_COMPARE(u.peer.dataReceived, frame::build(a));
    // Each file is announced on its own, as it is sent, and answered as the last.
    QCOMPARE(u.requests(), QStringList { u"|复制到手机|17|*|/sdcard/Up/a.txt"_s });
    QVERIFY(u.progress().isVisible());
    QCOMPARE(u.progress().windowModality(), Qt::NonModal);
    QCOMPARE(u.progress().progressText(), u"从"_s + u.folder.filePath(u"a.txt"_s) + u"\r\n到:\r\n/sdcard/Up/a.txt"_s);

    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    const QByteArray two = frame::build(a) + frame::build(b);
    QTRY_COMPARE(u.peer.dataReceived.size(), two.size());
    QVERIFY(u.peer.dataReceived == two);
    QCOMPARE(u.requests(), QStringList { u"|复制到手机|307212|*|/sdcard/Up/b.bin"_s });
    QCOMPARE(u.progress().progressText(), u.label(u"b.bin"_s));

    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    const QByteArray all = frame::build(a) + frame::build(b) + frame::build(c);
    QTRY_COMPARE(u.peer.dataReceived.size(), all.size());
    QVERIFY(u.peer.dataReceived == all);
    QCOMPARE(u.requests(), QStringList { u"|复制到手机|25|*|/sdcard/Up/图.jpg"_s });
    QCOMPARE(u.progress().progressText(), u.label(u"图.jpg"_s));
    // The bar runs over the content bytes of the whole upload.
    QCOMPARE(u.progress().bytesTotal(), a.size() + b.size() + c.size());
    QCOMPARE(u.progress().bytesDone(), u.progress().bytesTotal());
    QCOMPARE(u.progress().bar()->value(), u.progress().bar()->maximum());
    QVERIFY(u.progress().isVisible());

    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_VERIFY(!u.progress().isVisible());
    QCOMPARE(u.requests(), QStringList { u"|展开目录|/sdcard/Up/"_s });
    QVERIFY(u.peer.dataReceived == all);
    QVERIFY(u.t.prompter.shown.isEmpty());

    // The paste took the copied files along: pasting again sends nothing.
    QVERIFY(u.window().actions().paste()->isEnabled());
    user::pasteOnPhonePage(u.app());
    QCOMPARE(u.requests(), QStringList {});
    QVERIFY(u.peer.dataReceived == all);
}

// Fault: a file gone before the paste or during the upload announced (the phone would
// wait for it or store the next file under its name), or passed over in silence.
void TestTransfers::uploadNamesTheFilesThatFailed()
{
    Upload u;
    QVERIFY(u.connect(true));
    u.writeFile(u"a.txt"_s, "alpha");
    u.writeFile(u"gone.txt"_s, "here at the copy");
    const QString late = u.writeFile(u"late.txt"_s, "gone in transit");
    QVERIFY(u.start({ u"a.txt"_s, u"gone.txt"_s, u"late.txt"_s }, { u"gone.txt"_s }));
    QTRY_COMPARE(u.peer.dataReceived, frame::build("alpha"));
    QCOMPARE(u.requests(), QStringList { u"|复制到手机|17|*|/sdcard/Up/a.txt"_s });

    // Gone before it is announced: it is left out, and the phone waits for nothing.
    QVERIFY(QFile::remove(late));
    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QVERIFY(u.sentLast(u"|展开目录|/sdcard/Up/"_s));
    QCOMPARE(u.requests(), QStringList { u"|展开目录|/sdcard/Up/"_s });
    QCOMPARE(u.peer.dataReceived, frame::build("alpha"));
    QTRY_COMPARE(u.t.prompter.shown.size(), 1);
    const QString summary = u.t.prompter.shown.first();
    QVERIFY2(summary.contains(QDir::toNativeSeparators(u.folder.filePath(u"gone.txt"_s))), qPrintable(summary));
    QVERIFY2(summary.contains(QDir::toNativeSeparators(late)), qPrintable(summary));
    QVERIFY(!summary.contains(u"a.txt"_s));

    // The next upload has nothing of this one to report.
    u.peer.sendCommandText(QString());
    QVERIFY(u.start({ u"a.txt"_s }));
    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QVERIFY(u.sentLast(u"|展开目录|/sdcard/Up/"_s));
    QCOMPARE(u.t.prompter.shown.size(), 1);
}

// Fault: a cancelled upload sending the next file, or ending before the phone has
// answered for the file it was sent (the end's listing would cross that answer).
void TestTransfers::cancelledUploadEndsAfterTheFileInTransit()
{
    Upload u;
    QVERIFY(u.connect(true));
    u.writeFile(u"a.txt"_s, "alpha");
    u.writeFile(u"b.txt"_s, "beta");
    QVERIFY(u.start({ u"a.txt"_s, u"b.txt"_s }));
    QTRY_COMPARE(u.peer.dataReceived, frame::build("alpha"));
    u.progress().cancelButton()->click();
    // Not ended yet: the end would list the folder.
    QCOMPARE(u.requests(), QStringList { u"|复制到手机|17|*|/sdcard/Up/a.txt"_s });

    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    QVERIFY(u.sentLast(u"|展开目录|/sdcard/Up/"_s));
    QCOMPARE(u.requests(), QStringList { u"|展开目录|/sdcard/Up/"_s });
    QCOMPARE(u.peer.dataReceived, frame::build("alpha"));
    QVERIFY(u.t.prompter.shown.isEmpty());
}

// Fault: a cut folder moved (the phone moves files only) or dropped in silence, the next
// file not requested on the phone's answer, a file moved into a folder other than the one
// shown, the move not ending after the last file, or a moved file left to be moved again.
void TestTransfers::moveOfFilesOneByOne()
{
    AppWithPeer m;
    QVERIFY(m.connect());
    m.peer.sendCommandText(u"/sdcard/DCIM*目录与文件*/sdcard/a.mp3|文件|/sdcard/歌.mp3"_s);
    QTRY_COMPARE(m.phoneRows(), (QStringList { u"DCIM"_s, u"a.mp3"_s, u"歌.mp3"_s }));
    user::cutPhoneRows(m.app(), { u"DCIM"_s, u"a.mp3"_s, u"歌.mp3"_s });
    QVERIFY(m.openPhoneFolder(u"/sdcard/Music/"_s));
    user::pasteOnPhonePage(m.app());
    QCOMPARE(m.t.prompter.shown, QStringList { u"手机内只能移动文件,以下文件夹没有移动:\n/sdcard/DCIM"_s });
    QCOMPARE(m.requests(), QStringList { u"|本机移动|/sdcard/a.mp3|*|/sdcard/Music/a.mp3"_s });

    m.peer.sendCommandText(u"|本机移动成功|"_s);
    QTRY_COMPARE(m.peer.commandTexts().size(), 3);
    QCOMPARE(m.requests(), QStringList { u"|本机移动|/sdcard/歌.mp3|*|/sdcard/Music/歌.mp3"_s });

    m.peer.sendCommandText(u"|本机移动成功|"_s);
    QVERIFY(m.sentLast(u"|展开目录|/sdcard/Music/"_s));
    QCOMPARE(m.requests(), QStringList { u"|展开目录|/sdcard/Music/"_s });

    // Pasting again moves none of the files a second time.
    user::pasteOnPhonePage(m.app());
    QCOMPARE(m.requests(), QStringList {});
}

void TestTransfers::strayRepliesLeaveAPendingCopyOrCutAlone_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("PC files copied") << false << u"|复制到手机|17|*|/sdcard/Music/a.txt"_s;
    QTest::newRow("phone files cut") << true << u"|本机移动|/sdcard/b.jpg|*|/sdcard/Music/b.jpg"_s;
}

// Fault: a reply with nothing running sending a PC file the phone was never told of, or
// moving cut phone files before they are pasted, or spending what is pending so that the
// paste no longer carries it out. A text typed on the phone can carry these replies.
void TestTransfers::strayRepliesLeaveAPendingCopyOrCutAlone()
{
    QFETCH(bool, cut);
    QFETCH(QString, pasted);
    Upload u;
    QVERIFY(u.connect(true));
    u.peer.sendCommandText(u"*目录与文件*/sdcard/b.jpg"_s);
    QTRY_COMPARE(u.phoneRows(), QStringList { u"b.jpg"_s });
    u.writeFile(u"a.txt"_s, "alpha");
    if (cut)
        user::cutPhoneRows(u.app(), { u"b.jpg"_s });
    else
        user::copyPcFiles(u.app(), u.folder.path(), { u"a.txt"_s });
    QVERIFY(u.openPhoneFolder(u"/sdcard/Music/"_s));

    u.peer.sendCommandText(u"|收发文本|请继续发送|请继续发送|"_s);
    u.peer.sendCommandText(u"|文件接收完毕|"_s);
    u.peer.sendCommandText(u"|本机移动成功|"_s);
    // A stray continue is read past; the other two only list the folder again, one
    // request after the other's answer: no file is announced, and none sent.
    for (int refresh = 0; refresh < 2; ++refresh) {
        QVERIFY(u.sentLast(u"|展开目录|/sdcard/Music/"_s));
        QCOMPARE(u.requests(), QStringList { u"|展开目录|/sdcard/Music/"_s });
        u.peer.sendCommandText(QString());
    }
    QCOMPARE(u.requests(), QStringList());
    QVERIFY(u.peer.dataReceived.isEmpty());

    user::pasteOnPhonePage(u.app());
    QCOMPARE(u.requests(), QStringList { pasted });
    if (!cut)
        QTRY_COMPARE(u.peer.dataReceived, frame::build("alpha"));
}

QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
