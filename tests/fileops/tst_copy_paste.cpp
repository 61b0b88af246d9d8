// Copy, cut and paste through the real window's actions against a raw peer that
// records the exact bytes the phone receives on both channels.
#include "AppWithPeer.h"
#include "DesktopDrop.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "fileops/DownloadJob.h"
#include "fileops/Paste.h"
#include "fileops/TransferSession.h"
#include "protocol/Messages.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
// The question about a run that meets several existing names.
QString runQuestion(int existing, int alike, bool download)
{
    return u"目标位置已有 %1 个同名文件,其中 %2 个看来相同(%3)。"_s.arg(existing).arg(alike).arg(
        download ? u"大小与修改时间一样"_s : u"大小一样"_s);
}

struct Paster final : AppWithPeer
{
    Paster() { user::openPcFolder(app(), pc.path()); }

    QString writePc(const QString &name, const QByteArray &content)
    {
        const QString path = pc.filePath(name);
        testing::writeFile(path, content);
        return path;
    }

    // The user opens folder on the phone page and the phone lists these folder and file
    // rows there (sizes in order).
    bool listPhone(
        const QString &folder, const QStringList &folders, const QStringList &files, const QList<qint64> &sizes = {})
    {
        msg::DirectoryListing listing;
        for (const QString &name : folders)
            listing.folders.append(folder + name);
        for (qsizetype i = 0; i < files.size(); ++i) {
            listing.files.append(folder + files.at(i));
            listing.sizes.append(QString::number(sizes.value(i, 1)));
            listing.times.append(u"2026-01-01"_s);
        }
        listing.identifier = u"RAW"_s;
        return openPhoneFolder(folder, msg::buildListing(listing));
    }

    ProgressWindow &progress() { return app().progressWindow(); }

    QTemporaryDir pc;
};

} // namespace

class TestCopyPaste final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteIsDisabledUntilACopy();
    void phoneRowsDraggedOntoThePcPage();
    void uploadDeclined_data();
    void uploadDeclined();
    void uploadOverwriteAll();
    void uploadAllDeclinedDisablesPaste();
    void secondPasteDuringUploadWaitsItsTurn();
    void uploadIntoTheFolderShownNow();
    void nameThePhoneCannotTakeIsLeftOut();
    void folderPasteCreatesFoldersOneAtATime();
    void folderPasteCancelledWhileCreatingFolders();
    void folderOntoAPhoneFileIsLeftOut();
    void fileOf2GiBIsRefusedAtPaste();
    void downloadDeclined_data();
    void downloadDeclined();
    void cutWithFolderRows();
    void cutWithOnlyFolderRows();
    void cutOnThePcTabDoesNothing();
    void phoneCopyPastedOnPhoneTab();
    void moveOfCutFilesIntoAnotherFolder();
    void pasteWhileDisconnected();
    void cancelMidFile_data();
    void cancelMidFile();
    void copyAfterACutIsACopy();
    void missingSpace();
    void downloadThatDoesNotFitAsksForNothing();
    void progressWindowBytes();
    void timeLeft_data();
    void timeLeft();
};

// Fault: paste offered before anything was copied.
void TestCopyPaste::pasteIsDisabledUntilACopy()
{
    Paster p;
    QVERIFY(!p.window().actions().paste()->isEnabled());
    p.writePc(u"a.txt"_s, "a");
    p.app().pcPane().listCurrentFolder();
    user::selectPcRows(p.app(), {});
    user::copy(p.app());
    QVERIFY(p.window().actions().paste()->isEnabled());
    // Nothing was copied: a paste sends nothing.
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::pasteOnPhonePage(p.app());
    QCOMPARE(p.requests(), QStringList {});
    QVERIFY(p.peer.dataReceived.isEmpty());
}

void TestCopyPaste::uploadDeclined_data()
{
    QTest::addColumn<int>("declined");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

// Fault: a declined entry announced or sent, or its neighbours lost with it.
void TestCopyPaste::uploadDeclined()
{
    QFETCH(int, declined);
    Paster p;
    QVERIFY(p.connect(true));
    const QStringList names = { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s };
    for (const QString &name : names)
        p.writePc(name, name.toUtf8());
    p.app().pcPane().listCurrentFolder();
    // A folder row of the same name counts as well.
    QVERIFY(p.listPhone(u"/sdcard/"_s, { u"a.txt"_s }, { u"b.txt"_s, u"c.txt"_s, u"d.txt"_s }));
    user::selectPcRows(p.app(), names);
    user::copy(p.app());
    user::showPhonePage(p.app());
    p.t.prompter.queueChoice(2); // one by one
    for (int i = 0; i < 3; ++i) {
        p.t.prompter.queueYesNo(i != declined);
        if (i != declined)
            p.t.prompter.queueYesNo(false); // not all
    }
    user::paste(p.app());
    QStringList expectedShown { runQuestion(3, 0, false) };
    QStringList lines;
    for (int i = 0; i < 3; ++i) {
        expectedShown.append(names.at(i) + u"已存在,是否覆盖?"_s);
        if (i != declined) {
            expectedShown.append(u"后面若出现已存在的文件全部覆盖吗?"_s);
            lines.append(u"17|*|/sdcard/"_s + names.at(i));
        }
    }
    QCOMPARE(p.t.prompter.shown, expectedShown);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames({ u"|复制到手机|"_s + lines.first() }));
    const QString first = names.at(declined == 0 ? 1 : 0);
    QTRY_COMPARE(p.peer.dataReceived, frame::build(first.toUtf8()));
}

// Fault: questions after "全部覆盖" Yes, or the flag kept into the next paste.
void TestCopyPaste::uploadOverwriteAll()
{
    Paster p;
    QVERIFY(p.connect(true));
    const QStringList names = { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s };
    for (const QString &name : names)
        p.writePc(name, "x");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, names));
    user::selectPcRows(p.app(), names);
    user::copy(p.app());
    user::showPhonePage(p.app());
    p.t.prompter.queueChoice(2); // one by one
    p.t.prompter.queueYesNo(true);
    p.t.prompter.queueYesNo(true);
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown,
        (QStringList { runQuestion(3, 3, false), u"a.txt已存在,是否覆盖?"_s, u"后面若出现已存在的文件全部覆盖吗?"_s }));
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames({ u"|复制到手机|13|*|/sdcard/a.txt"_s }));
    // The next paste, waiting behind the running upload, asks again.
    p.t.prompter.shown.clear();
    p.t.prompter.queueChoice(2);
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown.size(), 4);
}

// Fault: a paste with everything declined sending anything or leaving paste enabled.
void TestCopyPaste::uploadAllDeclinedDisablesPaste()
{
    Paster p;
    QVERIFY(p.connect(true));
    p.writePc(u"a.txt"_s, "x");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, { u"a.txt"_s }));
    user::selectPcRows(p.app(), { u"a.txt"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown, QStringList { u"a.txt已存在,是否覆盖?"_s });
    QCOMPARE(p.requests(), QStringList {});
    QVERIFY(p.peer.dataReceived.isEmpty());
    QVERIFY(!p.window().actions().paste()->isEnabled());
    QVERIFY(!p.progress().isVisible());
}

// Fault: a second paste during an upload starting at once, so its announcement and files
// mix with the running one's, or refused, or not starting once the first has ended.
void TestCopyPaste::secondPasteDuringUploadWaitsItsTurn()
{
    Paster p;
    QVERIFY(p.connect(true));
    p.writePc(u"a.txt"_s, "aa");
    p.writePc(u"b.txt"_s, "bb");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::selectPcRows(p.app(), { u"a.txt"_s, u"b.txt"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    const QString announceA = u"|复制到手机|14|*|/sdcard/a.txt"_s;
    QTRY_COMPARE(p.peer.dataReceived, frame::build("aa"));
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { announceA });
    QCOMPARE(p.progress().note(), u"(另有 1 项传输在等待)"_s);

    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(p.peer.dataReceived, frame::build("aa") + frame::build("bb"));
    QCOMPARE(p.requests(), QStringList { u"|复制到手机|14|*|/sdcard/b.txt"_s });
    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    // The folder is listed again; the second paste's first announcement waits for that answer.
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/"_s });
    p.peer.sendCommandText(QString());
    QTRY_COMPARE(p.peer.dataReceived, frame::build("aa") + frame::build("bb") + frame::build("aa"));
    QCOMPARE(p.requests(), QStringList { announceA });
    QVERIFY(p.progress().isVisible());
    QVERIFY(p.progress().note().isEmpty());
    QVERIFY(p.t.prompter.shown.isEmpty());
}

// Fault: the lines keep the folder shown at copy time.
void TestCopyPaste::uploadIntoTheFolderShownNow()
{
    Paster p;
    QVERIFY(p.connect(true));
    p.writePc(u"a.txt"_s, "a");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::selectPcRows(p.app(), { u"a.txt"_s });
    user::copy(p.app());
    QVERIFY(p.listPhone(u"/sdcard/Music/"_s, {}, { u"x.mp3"_s }));
    user::paste(p.app());
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames({ u"|复制到手机|13|*|/sdcard/Music/a.txt"_s }));
    QCOMPARE(p.progress().progressText(), u"从"_s + p.pc.filePath(u"a.txt"_s) + u"\r\n到:\r\n/sdcard/Music/a.txt"_s);
}

// Fault: a name without a GBK form sent altered, taking the other files down with it,
// or passed over in silence.
void TestCopyPaste::nameThePhoneCannotTakeIsLeftOut()
{
    Paster p;
    QVERIFY(p.connect(true));
    const QString name = u"😀.txt"_s;
    p.writePc(name, "a");
    p.writePc(u"b.txt"_s, "b");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::selectPcRows(p.app(), { name, u"b.txt"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    QTRY_COMPARE(p.peer.dataReceived, frame::build("b"));
    QCOMPARE(p.requests(), QStringList { u"|复制到手机|13|*|/sdcard/b.txt"_s });
    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(p.t.prompter.shown,
        QStringList { u"以下项目没有上传:\n"_s + QDir::toNativeSeparators(p.pc.filePath(name))
            + u" (名称含有无法发送给手机的字符)"_s });
}

// Fault: a PC folder announced as a file or refused; a folder request sent before the
// one above it was answered; the files announced as one list (which a cancel would leave
// the phone waiting on) or under other paths; a stray reply or a new copy meddling with
// the tree; the end not listing the folder.
void TestCopyPaste::folderPasteCreatesFoldersOneAtATime()
{
    Paster p;
    QVERIFY(p.connect(true));
    p.writePc(u"a.txt"_s, "a");
    QVERIFY(QDir(p.pc.path()).mkpath(u"相册/空"_s));
    const QByteArray b = "b" + frame::endMarker.toByteArray();
    p.writePc(u"相册/b.txt"_s, b);
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::selectPcRows(p.app(), { u"a.txt"_s, u"相册"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|新建文件夹|/sdcard/相册/"_s });

    // Whatever else comes meanwhile leaves the tree as it is: a stray continue is read
    // past, a stray end only lists the folder again once the folder asked for is made,
    // and a new copy changes nothing it sends.
    const QString refresh = u"|展开目录|/sdcard/"_s;
    p.peer.sendCommandText(u"|请继续发送|"_s);
    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    user::selectPcRows(p.app(), { u"a.txt"_s });
    user::copy(p.app());

    // Waits for the request to arrive, then takes it as the only one since the last.
    auto nextRequestIs = [&p](const QString &request) {
        return QTest::qWaitFor([&] { return p.peer.commandTexts().endsWith(request); })
            && p.requests() == QStringList { request };
    };
    QCOMPARE(p.requests(), QStringList());
    p.peer.sendCommandText(u"|新建文件夹成功|"_s);
    QVERIFY(nextRequestIs(refresh));
    p.peer.sendCommandText(QString());
    QVERIFY(nextRequestIs(u"|新建文件夹|/sdcard/相册/空/"_s));
    p.peer.sendCommandText(u"|新建文件夹成功|"_s);
    QVERIFY(nextRequestIs(u"|复制到手机|21|*|/sdcard/相册/b.txt"_s));
    QTRY_COMPARE(p.peer.dataReceived, frame::build(b));
    QVERIFY(p.progress().isVisible());
    QCOMPARE(p.progress().bytesTotal(), b.size() + 1);
    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    QVERIFY(nextRequestIs(u"|复制到手机|13|*|/sdcard/a.txt"_s));
    QTRY_COMPARE(p.peer.dataReceived, frame::build(b) + frame::build("a"));
    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_VERIFY(!p.app().transfers().busy());
    QCOMPARE(p.requests(), QStringList { refresh });
    p.peer.sendCommandText(QString());
    QVERIFY(!p.progress().isVisible());
    QVERIFY(p.t.prompter.shown.isEmpty());

    // The copy made meanwhile is the one a paste sends now.
    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|复制到手机|13|*|/sdcard/a.txt"_s });
}

// Fault: folders still requested after the user closed the window, or the tree ended
// before the phone answered the request in transit (the next one could overtake it).
void TestCopyPaste::folderPasteCancelledWhileCreatingFolders()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(QDir(p.pc.path()).mkpath(u"x/y"_s));
    p.writePc(u"x/y/f.txt"_s, "f");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::selectPcRows(p.app(), { u"x"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|新建文件夹|/sdcard/x/"_s });
    p.progress().cancelButton()->click();
    // A job's end is handed on queued: let it through, had the cancel ended the tree.
    QCoreApplication::sendPostedEvents();
    QVERIFY(p.app().transfers().busy());
    QCOMPARE(p.requests(), QStringList {});
    p.peer.sendCommandText(u"|新建文件夹成功|"_s);
    QTRY_VERIFY(!p.app().transfers().busy());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/"_s });
    QVERIFY(p.peer.dataReceived.isEmpty());
    QVERIFY(p.t.prompter.shown.isEmpty());
}

// Fault: a folder sent where the phone has a file of its name: the phone cannot create
// it, drops its files and still answers as if all went well.
void TestCopyPaste::folderOntoAPhoneFileIsLeftOut()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(QDir(p.pc.path()).mkdir(u"x"_s));
    p.writePc(u"x/in.txt"_s, "in");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, { u"x"_s }));
    user::selectPcRows(p.app(), { u"x"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    p.t.prompter.queueYesNo(true);
    p.t.prompter.queueYesNo(false);
    user::paste(p.app());
    QTRY_VERIFY(!p.app().transfers().busy());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/"_s });
    QCOMPARE(p.t.prompter.shown.last(),
        u"以下项目没有上传:\n"_s + QDir::toNativeSeparators(p.pc.filePath(u"x"_s)) + u" (手机上已有同名文件)"_s);
}

// Fault: a file whose frame length overflows the phone's 32 bits announced with a
// wrapped length, or the whole paste refused for it.
void TestCopyPaste::fileOf2GiBIsRefusedAtPaste()
{
    Paster p;
    QVERIFY(p.connect(true));
    {
        QFile big(p.pc.filePath(u"big.bin"_s));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize((qint64(1) << 31) - 12)); // sparse
        QFile fits(p.pc.filePath(u"fits.bin"_s));
        QVERIFY(fits.open(QIODevice::WriteOnly));
        QVERIFY(fits.resize((qint64(1) << 31) - 13));
    }
    p.writePc(u"small.txt"_s, "s");
    p.app().pcPane().listCurrentFolder();
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, {}));
    user::selectPcRows(p.app(), { u"big.bin"_s, u"small.txt"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown.size(), 1);
    QVERIFY(p.t.prompter.shown.first().contains(QDir::toNativeSeparators(p.pc.filePath(u"big.bin"_s))));
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames({ u"|复制到手机|13|*|/sdcard/small.txt"_s }));
    QTRY_COMPARE(p.peer.dataReceived, frame::build("s"));
    // One byte less fits: it is announced with the largest length.
    QCOMPARE(
        msg::copyToPhoneLine((qint64(1) << 31) - 13, u"/sdcard/", u"fits.bin"), u"2147483647|*|/sdcard/fits.bin"_s);
}

void TestCopyPaste::downloadDeclined_data()
{
    QTest::addColumn<int>("declined");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

// Fault: a declined entry requested or paired with a received file, the questions not
// naming the PC path, files written under the wrong names, the copy spent by its first
// paste so that pasting it into another folder does nothing.
void TestCopyPaste::downloadDeclined()
{
    QFETCH(int, declined);
    Paster p;
    QVERIFY(p.connect(true));
    const QStringList names = { u"a.txt"_s, u"照片.jpg"_s, u"c.bin"_s };
    for (const QString &name : names)
        p.writePc(name, "old");
    QVERIFY(p.listPhone(u"/sdcard/DCIM/"_s, { u"Sub"_s }, names, { 5, 5, 5 }));
    user::selectPhoneRows(p.app(), names);
    user::copy(p.app());
    user::showPcPage(p.app());
    p.t.prompter.queueChoice(2); // one by one
    for (int i = 0; i < 3; ++i)
        p.t.prompter.queueYesNo(i != declined);
    user::paste(p.app());
    QStringList questions { runQuestion(3, 0, true) };
    QStringList kept;
    for (int i = 0; i < 3; ++i) {
        questions.append(QDir::toNativeSeparators(p.pc.filePath(names.at(i))) + u"已存在,是否覆盖?"_s);
        if (i != declined)
            kept.append(u"/sdcard/DCIM/"_s + names.at(i));
    }
    QCOMPARE(p.t.prompter.shown, questions);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames({ u"|复制到电脑|"_s + kept.first() }));
    QVERIFY(p.progress().isVisible());
    QCOMPARE(p.progress().windowModality(), Qt::WindowModal);

    p.peer.sendDataBytes(frame::build("new-1"));
    QTRY_COMPARE(p.peer.commandTexts().size(), 2);
    QCOMPARE(p.peer.commandTexts().last(), u"|复制到电脑|"_s + kept.last());
    p.peer.sendDataBytes(frame::build("new-2"));
    QTRY_VERIFY(!p.progress().isVisible());
    QCOMPARE(p.progress().bytesTotal(), 10);
    QCOMPARE(p.progress().bytesDone(), 10);
    int number = 0;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(testing::readFile(p.pc.filePath(names.at(i))),
            i == declined ? QByteArray("old") : QByteArray("new-") + QByteArray::number(++number));
    // No temporary file is left beside the targets.
    QCOMPARE(QDir(p.pc.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    // The copy stays: pasted into another folder, every file comes there too.
    QCOMPARE(p.requests().size(), 2);
    const QString other = p.pc.filePath(u"other"_s);
    QVERIFY(QDir().mkdir(other));
    user::openPcFolder(p.app(), other);
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown, questions);
    for (int i = 0; i < 3; ++i) {
        QTRY_COMPARE(p.peer.commandTexts().last(), u"|复制到电脑|/sdcard/DCIM/"_s + names.at(i));
        p.peer.sendDataBytes(frame::build("again"));
    }
    for (const QString &name : names)
        QTRY_COMPARE(testing::readFile(QDir(other).filePath(name)), QByteArray("again"));
}

// Fault: the cut not requested one file at a time, a phone file deleted before it is
// whole on the PC, the phone's answer to a deletion taken as a change to list, a cut
// folder not walked, not made on the PC or left on the phone once emptied, the cut still
// pending at the end.
void TestCopyPaste::cutWithFolderRows()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, { u"DCIM"_s }, { u"a.txt"_s, u"b.txt"_s }, { 3, 4 }));
    user::selectPhoneRows(p.app(), { u"DCIM"_s, u"a.txt"_s, u"b.txt"_s });
    user::cut(p.app());
    QVERIFY(p.window().actions().paste()->isEnabled());

    user::showPcPage(p.app());
    user::paste(p.app());
    QStringList sent { u"|展开目录|/sdcard/DCIM/"_s };
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    p.peer.sendCommandText(u"*目录与文件**目录与文件**目录与文件**目录与文件*RAW"_s);
    sent.append(u"|复制到电脑|/sdcard/a.txt"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    QVERIFY(QFileInfo(p.pc.filePath(u"DCIM"_s)).isDir());
    QVERIFY(!p.window().actions().paste()->isEnabled());
    p.peer.sendDataBytes(frame::build("aaa"));
    // Each deletion is answered before the next file is asked for.
    sent.append(u"|删除手机文件|/sdcard/a.txt"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    QCOMPARE(testing::readFile(p.pc.filePath(u"a.txt"_s)), QByteArray("aaa"));
    p.peer.sendCommandText(u"|删除文件成功|"_s);
    sent.append(u"|复制到电脑|/sdcard/b.txt"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    p.peer.sendDataBytes(frame::build("bbbb"));
    sent.append(u"|删除手机文件|/sdcard/b.txt"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    QCOMPARE(testing::readFile(p.pc.filePath(u"b.txt"_s)), QByteArray("bbbb"));
    QTRY_VERIFY(!p.progress().isVisible());
    QVERIFY(!p.window().actions().paste()->isEnabled());
    // Once the cut is done the folder is listed again, then the phone's folder.
    const QString empty = u"*目录与文件**目录与文件**目录与文件**目录与文件*RAW"_s;
    p.peer.sendCommandText(u"|删除文件成功|"_s);
    sent.append(u"|展开目录|/sdcard/DCIM/"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    p.peer.sendCommandText(empty);
    sent.append(u"|展开目录|/sdcard/"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    // DCIM is empty now: it goes.
    p.peer.sendCommandText(empty);
    sent.append(u"|删除手机目录|/sdcard/DCIM/"_s);
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames(sent));
    QVERIFY(p.t.prompter.shown.isEmpty());
}

// Fault: folder rows left out of a cut, so a cut of folders alone pastes nothing, or an
// emptied folder pasted on the PC but left on the phone.
void TestCopyPaste::cutWithOnlyFolderRows()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, { u"DCIM"_s }, { u"a.txt"_s }));
    user::selectPhoneRows(p.app(), { u"DCIM"_s });
    user::cut(p.app());
    QVERIFY(p.window().actions().paste()->isEnabled());

    user::showPcPage(p.app());
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/DCIM/"_s });
    const QString empty = u"*目录与文件**目录与文件**目录与文件**目录与文件*RAW"_s;
    p.peer.sendCommandText(empty);
    QTRY_VERIFY(QFileInfo(p.pc.filePath(u"DCIM"_s)).isDir());
    // Listed again before it goes, then the phone's folder.
    QTRY_COMPARE(p.peer.commandTexts().count(u"|展开目录|/sdcard/DCIM/"_s), 2);
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/DCIM/"_s });
    p.peer.sendCommandText(empty);
    QTRY_VERIFY(p.peer.commandTexts().endsWith(u"|展开目录|/sdcard/"_s));
    p.peer.sendCommandText(empty);
    QTRY_COMPARE(p.peer.commandTexts().last(), u"|删除手机目录|/sdcard/DCIM/"_s);
    QVERIFY(!p.window().actions().paste()->isEnabled());
}

// Fault: a cut on the PC page recording PC files, which the phone cannot take as a cut.
void TestCopyPaste::cutOnThePcTabDoesNothing()
{
    Paster p;
    p.writePc(u"a.txt"_s, "a");
    p.app().pcPane().listCurrentFolder();
    user::selectPcRows(p.app(), { u"a.txt"_s });
    user::cut(p.app());
    // Nothing recorded: a copy or a cut would make paste available.
    QVERIFY(!p.window().actions().paste()->isEnabled());
}

// Fault: a phone-side copy pasted on the phone tab moving or uploading anything, or
// spent so that the PC page's paste no longer fetches it.
void TestCopyPaste::phoneCopyPastedOnPhoneTab()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, { u"a.txt"_s }));
    user::selectPhoneRows(p.app(), { u"a.txt"_s });
    user::copy(p.app());
    p.window().actions().copy()->setEnabled(false);
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList {});
    QVERIFY(p.peer.dataReceived.isEmpty());
    QVERIFY(p.window().actions().copy()->isEnabled());

    user::showPcPage(p.app());
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.txt"_s });
}

// Fault: the move not asked entry by entry into the folder shown at paste.
void TestCopyPaste::moveOfCutFilesIntoAnotherFolder()
{
    Paster p;
    QVERIFY(p.connect());
    QVERIFY(p.listPhone(u"/sdcard/DCIM/"_s, {}, { u"x.jpg"_s, u"y.jpg"_s }));
    user::selectPhoneRows(p.app(), { u"x.jpg"_s, u"y.jpg"_s });
    user::cut(p.app());
    QVERIFY(p.listPhone(u"/sdcard/Music/"_s, {}, {}));
    user::paste(p.app());
    QTRY_COMPARE(
        p.peer.commandReceived, testing::commandFrames({ u"|本机移动|/sdcard/DCIM/x.jpg|*|/sdcard/Music/x.jpg"_s }));
    QVERIFY(!p.window().actions().paste()->isEnabled());
    p.peer.sendCommandText(u"|本机移动成功|"_s);
    p.peer.sendCommandText(u""_s); // keeps the replies in separate deliveries
    QTRY_COMPARE(p.peer.commandTexts().size(), 2);
    p.peer.sendCommandText(u"|本机移动成功|"_s);
    QTRY_COMPARE(p.peer.commandReceived,
        testing::commandFrames({ u"|本机移动|/sdcard/DCIM/x.jpg|*|/sdcard/Music/x.jpg"_s,
            u"|本机移动|/sdcard/DCIM/y.jpg|*|/sdcard/Music/y.jpg"_s, u"|展开目录|/sdcard/Music/"_s }));
}

// Fault: a paste without a phone sending or opening anything, saying more than the one
// text, or spending what was copied or cut.
void TestCopyPaste::pasteWhileDisconnected()
{
    const QString notConnected = u"您未连接手机,请点击下面的连接按钮进行连接!"_s;
    Paster p;
    p.writePc(u"a.txt"_s, "a");
    p.app().pcPane().listCurrentFolder();
    user::selectPcRows(p.app(), { u"a.txt"_s });
    user::copy(p.app());
    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown, QStringList { notConnected });
    QVERIFY(!p.progress().isVisible());
    // The copy is kept: with the phone there, the paste uploads it.
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, { u"b.txt"_s }));
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|复制到手机|13|*|/sdcard/a.txt"_s });
    QTRY_COMPARE(p.peer.dataReceived, frame::build("a"));
    p.peer.sendCommandText(u"|文件接收完毕|"_s);
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/"_s));

    // A cut made while the phone was there, pasted on either page once it has gone.
    p.peer.dataReceived.clear();
    user::selectPhoneRows(p.app(), { u"b.txt"_s });
    user::cut(p.app());
    p.peer.command->disconnectFromHost();
    QTRY_VERIFY(p.app().link().phoneAddress().isEmpty());
    user::paste(p.app());
    user::showPcPage(p.app());
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown, QStringList(3, notConnected));
    QVERIFY(!p.progress().isVisible());
    QVERIFY(p.peer.dataReceived.isEmpty());
    // The cut is kept: with the phone back, the paste on the PC page asks for it.
    QVERIFY(p.connect(true));
    user::paste(p.app());
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/b.txt"_s));
}

void TestCopyPaste::cancelMidFile_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("copy") << false;
    QTest::newRow("cut") << true;
}

// Fault: "取消" not stopping the download at once, a partial file left under the target
// name, a phone file deleted that did not arrive, the PC list not listed again, the files
// that did not arrive dropped from what the next paste carries on with.
void TestCopyPaste::cancelMidFile()
{
    QFETCH(bool, cut);
    Paster p;
    QVERIFY(p.connect(true));
    p.writePc(u"b.bin"_s, "old");
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, { u"c.txt"_s, u"a.bin"_s, u"b.bin"_s }, { 1, 100000, 3 }));
    user::selectPhoneRows(p.app(), { u"c.txt"_s, u"a.bin"_s, u"b.bin"_s });
    cut ? user::cut(p.app()) : user::copy(p.app());
    user::showPcPage(p.app());
    p.t.prompter.queueYesNo(true);
    user::paste(p.app());
    const QString question = QDir::toNativeSeparators(p.pc.filePath(u"b.bin"_s)) + u"已存在,是否覆盖?"_s;
    QCOMPARE(p.t.prompter.shown, QStringList { question });
    if (cut) {
        QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/c.txt"_s });
        p.peer.sendDataBytes(frame::build("c"));
        QVERIFY(p.sentLast(u"|删除手机文件|/sdcard/c.txt"_s));
        QCOMPARE(p.requests(), QStringList { u"|删除手机文件|/sdcard/c.txt"_s });
        p.peer.sendCommandText(u"|删除文件成功|"_s);
        QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/a.bin"_s));
        QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.bin"_s });
    } else {
        QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/c.txt"_s });
        p.peer.sendDataBytes(frame::build("c"));
        QTRY_COMPARE(p.peer.commandTexts().size(), 3);
        QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.bin"_s });
    }
    const QByteArray whole = frame::build(QByteArray(100000, 'a'));
    p.peer.sendDataBytes(whole.first(50000));
    QTRY_VERIFY(p.progress().bytesDone() >= 40000);
    p.progress().cancelButton()->click();
    QVERIFY(!p.progress().isVisible());
    // The list shows the folder as it is: no a.bin.
    QTreeView *list = p.window().pc().list();
    QTRY_COMPARE(list->model()->rowCount(), 2);
    p.peer.sendDataBytes(whole.sliced(50000));
    // Longer than a copy waits before it asks for the next file.
    QTest::qWait(2 * DownloadJob::continueDelayMs);
    // After a cut the phone's folder is listed again, as c.txt has left it.
    QCOMPARE(p.requests(), cut ? QStringList { u"|展开目录|/sdcard/"_s } : QStringList {});
    if (cut)
        p.peer.sendCommandText(QString());
    QCOMPARE(testing::readFile(p.pc.filePath(u"c.txt"_s)), QByteArray("c"));
    QCOMPARE(testing::readFile(p.pc.filePath(u"b.bin"_s)), QByteArray("old"));
    QCOMPARE(QDir(p.pc.path()).entryList(QDir::Files | QDir::Hidden), (QStringList { u"b.bin"_s, u"c.txt"_s }));
    QCOMPARE(p.t.prompter.shown, QStringList { question });

    // Pasting again goes on with the files that did not arrive.
    p.t.prompter.queueYesNo(true);
    user::paste(p.app());
    QCOMPARE(p.t.prompter.shown, QStringList(2, question));
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.bin"_s });
}

// Fault: phone rows dropped on the PC page ignored, taken as files to upload, or
// downloaded while the drop lands back on the phone page.
void TestCopyPaste::phoneRowsDraggedOntoThePcPage()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, { u"DCIM"_s }, { u"a.txt"_s, u"b.txt"_s }, { 2, 2 }));
    user::selectPhoneRows(p.app(), { u"a.txt"_s, u"b.txt"_s });
    QTreeView *phoneList = p.window().phone().list();
    const std::unique_ptr<QMimeData> rows(
        p.app().phoneFolder().mimeData(phoneList->selectionModel()->selectedIndexes()));

    QVERIFY(!testing::drop(*phoneList, *rows));
    QVERIFY(!p.window().actions().paste()->isEnabled());
    QCOMPARE(p.requests(), QStringList {});

    user::showPcPage(p.app());
    QVERIFY(testing::drop(*p.window().pc().list(), *rows));
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.txt"_s });
    p.peer.sendDataBytes(frame::build("aa"));
    QTRY_VERIFY(p.peer.commandTexts().endsWith(u"|复制到电脑|/sdcard/b.txt"_s));
    p.peer.sendDataBytes(frame::build("bb"));
    QTRY_VERIFY(!p.progress().isVisible());
    QCOMPARE(testing::readFile(p.pc.filePath(u"a.txt"_s)), QByteArray("aa"));
    QCOMPARE(testing::readFile(p.pc.filePath(u"b.txt"_s)), QByteArray("bb"));
}

// Fault: a PC copy after a cut leaving the cut in force (the phone would delete the
// files), a copy made twice doubling the list, an empty file announced without frame.
void TestCopyPaste::copyAfterACutIsACopy()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, {}, { u"a.txt"_s }, { 2 }));
    user::selectPhoneRows(p.app(), { u"a.txt"_s });
    user::cut(p.app());
    p.writePc(u"empty.txt"_s, {});
    p.app().pcPane().listCurrentFolder();
    user::selectPcRows(p.app(), { u"empty.txt"_s });
    user::copy(p.app());
    user::copy(p.app());

    QDir(p.pc.path()).mkdir(u"in"_s);
    user::openPcFolder(p.app(), p.pc.filePath(u"in"_s));
    user::paste(p.app());
    QTRY_COMPARE(p.peer.commandReceived, testing::commandFrames({ u"|复制到电脑|/sdcard/a.txt"_s }));
    p.peer.sendDataBytes(frame::build("aa"));
    QTRY_VERIFY(!p.progress().isVisible());
    QCOMPARE(testing::readFile(p.pc.filePath(u"in/a.txt"_s)), QByteArray("aa"));
    // A copy: the phone is asked to delete nothing.
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.txt"_s });

    user::showPhonePage(p.app());
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|复制到手机|12|*|/sdcard/empty.txt"_s });
    QTRY_COMPARE(p.peer.dataReceived, frame::build({}));
}

// Fault: a download that cannot fit started anyway, or unknown sizes counted.
void TestCopyPaste::missingSpace()
{
    QCOMPARE(Paste::missingSpace({ 10, 20, -1 }, 30), 0);
    QCOMPARE(Paste::missingSpace({ 10, 20, -1 }, 25), 5);
    QCOMPARE(Paste::missingSpace({}, 0), 0);
    QVERIFY(Paste::noSpaceText(u"/tmp/x"_s, 5 * 1024 * 1024).contains(u"5.0 MiB"_s));
}

// Fault: a download requested into a folder whose disk cannot hold it, or refused
// without saying how much is missing.
void TestCopyPaste::downloadThatDoesNotFitAsksForNothing()
{
    Paster p;
    QVERIFY(p.connect(true));
    QVERIFY(p.listPhone(u"/sdcard/"_s, { u"DCIM"_s }, { u"a.bin"_s, u"b.bin"_s }, { 3 * 1024 * 1024, 1024 * 1024 }));
    user::selectPhoneRows(p.app(), { u"a.bin"_s, u"b.bin"_s });
    user::copy(p.app());
    QString asked;
    p.app().paste().setSpaceQuery([&asked](const QString &folder) {
        asked = folder;
        return qint64(1024 * 1024);
    });
    user::showPcPage(p.app());
    user::paste(p.app());
    QCOMPARE(asked, p.app().pcPane().currentFolder());
    QCOMPARE(p.t.prompter.shown, QStringList { Paste::noSpaceText(asked, 3 * 1024 * 1024) });
    QVERIFY(p.t.prompter.shown.first().contains(u"3.0 MiB"_s));
    QCOMPARE(p.requests(), QStringList {});
    QVERIFY(!p.progress().isVisible());
    // With room enough the same paste goes ahead.
    p.app().paste().setSpaceQuery([](const QString &) { return qint64(4 * 1024 * 1024); });
    user::paste(p.app());
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/a.bin"_s });
    p.progress().close();
}

// Each row: elapsed ms, bytes done and total, files done and total, the best byte rate
// seen, and the seconds left shown. Fault: time left from bytes alone, which calls a run
// of many small files after a large one nearly done.
void TestCopyPaste::timeLeft_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("bytesDone");
    QTest::addColumn<qint64>("bytesTotal");
    QTest::addColumn<int>("filesDone");
    QTest::addColumn<int>("filesTotal");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("left");
    constexpr qint64 mib = 1024 * 1024;
    QTest::newRow("nothing yet") << qint64(800) << qint64(0) << qint64(100) << 0 << 2 << 0.0 << qint64(-1);
    QTest::newRow("half of one file") << qint64(10000) << qint64(1000) << qint64(2000) << 0 << 1 << 100.0 << qint64(10);
    QTest::newRow("small files after a large one") << qint64(51000) << 100 * mib + 100 * 1024 << 100 * mib + 1000 * 1024
                                                   << 101 << 1001 << 100.0 * mib << qint64(446);
    QTest::newRow("no file count") << qint64(4000) << qint64(400) << qint64(1000) << 0 << 0 << 0.0 << qint64(6);
}

void TestCopyPaste::timeLeft()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, bytesDone);
    QFETCH(qint64, bytesTotal);
    QFETCH(int, filesDone);
    QFETCH(int, filesTotal);
    QFETCH(double, rate);
    QFETCH(qint64, left);
    QCOMPARE(ProgressWindow::secondsLeft(elapsedMs, bytesDone, bytesTotal, filesDone, filesTotal, rate), left);
}

// Fault: the bar not reaching the end of an upload, updated for every chunk.
void TestCopyPaste::progressWindowBytes()
{
    ProgressWindow window;
    window.startBytes(10 * 1024 * 1024);
    QCOMPARE(window.bar()->value(), 0);
    window.addBytes(1024 * 1024);
    const int first = window.bar()->value();
    window.addBytes(1024 * 1024); // within the interval: not shown yet
    QCOMPARE(window.bar()->value(), first);
    QTest::qWait(ProgressWindow::updateIntervalMs + 20);
    window.addBytes(1024);
    QVERIFY(window.bar()->value() > first);
    window.addBytes(8 * 1024 * 1024);
    QCOMPARE(window.bar()->value(), window.bar()->maximum());
    QVERIFY(window.rateLabel()->text().contains(u"/ 10 MiB"_s));
    QSignalSpy finished(&window, &QDialog::finished);
    window.show();
    window.cancelButton()->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(finished.size(), 1);
}

QTEST_MAIN(TestCopyPaste)
#include "tst_copy_paste.moc"
