// Copy, cut and paste end to end: the real window's actions against the phone peer on
// loopback, both directions, with the bytes compared on each side.
#include "AppWithPhonePeer.h"
#include "DesktopDrop.h"
#include "PhonePeer.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int waitMs = 20000;

using testing::randomBytes;
using testing::readFile;
using testing::writeFile;

// Every folder (ending in "/") and file below root with a digest of its bytes, sorted.
// Links are passed over: the upload follows none of those in the trees here.
QStringList treeOf(const QString &root)
{
    QStringList entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString relative = QDir(root).relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            entries.append(relative + u'/');
            continue;
        }
        const QByteArray digest = QCryptographicHash::hash(readFile(entry.filePath()), QCryptographicHash::Sha1);
        entries.append(relative + u' ' + QString::fromLatin1(digest.toHex()));
    }
    entries.sort();
    return entries;
}

// The application and the phone peer, with what the tests here do on the pages.
struct Both final : AppWithPhonePeer
{
    Both()
        : AppWithPhonePeer(u"E2E"_s)
    {
    }

    bool openPhone(const QString &folder)
    {
        user::showPhonePage(app());
        return open(folder);
    }

    // The user's copy of PC entries and their paste on the phone page.
    void copyPcAndPasteOnPhone(const QString &folder, const QStringList &names)
    {
        user::copyPcFiles(app(), folder, names);
        user::pasteOnPhonePage(app());
    }
};
} // namespace

class TestPasteWithPeer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripAndCuts();
    void copyDuringUploadKeepsItsFiles();
    void folderTreeUpload();
    void folderUploadCancelledMidFile();
    void folderDrop();
    void cutFolderRowsAreNotMovedInsideThePhone();
    void phoneLeavingMidTreeTakesBackItsFolders();
    void downloadGoesOnWhenThePhoneReturns();
    void uploadGoesOnWhenThePhoneReturns();
};

// Fault: an upload or a download altering bytes (a Chinese name, a file of several
// MiB), a cut leaving the file on the phone or not whole on the PC, a move within the
// phone losing or misplacing files.
void TestPasteWithPeer::roundTripAndCuts()
{
    Both b;
    QTemporaryDir pcFrom;
    QTemporaryDir pcBack;
    QTemporaryDir pcCut;
    const QByteArray big = randomBytes(4 * 1024 * 1024 + 3, 7);
    const QList<std::pair<QString, QByteArray>> files = {
        { u"a.txt"_s, "alpha" },
        { u"中文名称.txt"_s, u"你好,手机"_s.toUtf8() },
        { u"big.bin"_s, big },
    };
    QStringList names;
    for (const auto &[name, content] : files) {
        QVERIFY(writeFile(pcFrom.filePath(name), content));
        names.append(name);
    }
    QVERIFY(QDir(b.phoneRoot.path()).mkdir(u"Music"_s));
    QVERIFY(b.connect());
    EditActions &actions = b.window().actions();

    // PC to phone.
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    b.copyPcAndPasteOnPhone(pcFrom.path(), names);
    QTRY_COMPARE_WITH_TIMEOUT(b.app().transfers().busy(), false, waitMs);
    for (const auto &[name, content] : files)
        QVERIFY2(readFile(b.phoneRoot.filePath(name)) == content, qPrintable(name));
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows().size(), 4, waitMs);
    QVERIFY(!b.app().progressWindow().isVisible());

    // Phone back to another PC folder.
    user::selectRows(b.window().phone().list(), names);
    actions.copy()->trigger();
    user::openPcFolder(b.app(), pcBack.path());
    actions.paste()->trigger();
    QVERIFY(b.app().progressWindow().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().progressWindow().isVisible(), waitMs);
    for (const auto &[name, content] : files)
        QVERIFY2(readFile(pcBack.filePath(name)) == content, qPrintable(name));
    QCOMPARE(b.window().pc().list()->model()->rowCount(), 3);

    // Cut a phone file to the PC.
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::selectRows(b.window().phone().list(), { u"a.txt"_s });
    actions.cut()->trigger();
    user::openPcFolder(b.app(), pcCut.path());
    actions.paste()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().progressWindow().isVisible(), waitMs);
    QCOMPARE(readFile(pcCut.filePath(u"a.txt"_s)), QByteArray("alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(b.phoneRoot.filePath(u"a.txt"_s)), waitMs);

    // Cut phone files into another phone folder.
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::selectRows(b.window().phone().list(), { u"中文名称.txt"_s, u"big.bin"_s });
    actions.cut()->trigger();
    QVERIFY(b.openPhone(u"/sdcard/Music/"_s));
    actions.paste()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows().size(), 2, waitMs);
    QVERIFY(!b.app().transfers().busy());
    QCOMPARE(readFile(b.phoneRoot.filePath(u"Music/big.bin"_s)), big);
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"big.bin"_s)));
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"中文名称.txt"_s)));
    QVERIFY(b.t.prompter.shown.isEmpty());
}

// Fault: a copy made while an upload runs replacing the files the run still has to send,
// so the phone stores the new files' bytes under the announced names.
void TestPasteWithPeer::copyDuringUploadKeepsItsFiles()
{
    Both b;
    QTemporaryDir first;
    QTemporaryDir second;
    const QByteArray big = randomBytes(8 * 1024 * 1024, 11);
    QVERIFY(writeFile(first.filePath(u"1.bin"_s), big));
    QVERIFY(writeFile(first.filePath(u"2.txt"_s), "first"));
    QVERIFY(writeFile(second.filePath(u"3.txt"_s), "second, three"));
    QVERIFY(writeFile(second.filePath(u"4.txt"_s), "second, four"));
    QVERIFY(b.connect());
    EditActions &actions = b.window().actions();
    QVERIFY(b.openPhone(u"/sdcard/"_s));

    b.copyPcAndPasteOnPhone(first.path(), { u"1.bin"_s, u"2.txt"_s });
    QVERIFY(b.app().transfers().busy());
    user::openPcFolder(b.app(), second.path());
    user::selectRows(b.window().pc().list(), { u"3.txt"_s, u"4.txt"_s });
    actions.copy()->trigger();

    QTRY_COMPARE_WITH_TIMEOUT(b.app().transfers().busy(), false, waitMs);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"1.bin"_s)), big);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"2.txt"_s)), QByteArray("first"));
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"3.txt"_s)));

    // Fault: a second paste during an upload re-announced the new files but sent a file
    // of the old list under a new name. It now waits behind the running upload.
    QVERIFY(QFile::remove(b.phoneRoot.filePath(u"1.bin"_s)) && QFile::remove(b.phoneRoot.filePath(u"2.txt"_s)));
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    b.copyPcAndPasteOnPhone(first.path(), { u"1.bin"_s, u"2.txt"_s });
    QVERIFY(b.app().transfers().busy());
    b.copyPcAndPasteOnPhone(second.path(), { u"3.txt"_s, u"4.txt"_s });
    QCOMPARE(b.app().transfers().waiting(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(b.app().transfers().busy(), false, waitMs);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"1.bin"_s)), big);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"3.txt"_s)), QByteArray("second, three"));
    QCOMPARE(readFile(b.phoneRoot.filePath(u"4.txt"_s)), QByteArray("second, four"));
}

// Fault: a level, a Chinese name or an empty folder lost on the way; a file holding the
// end marker cut short; a link loop walked or left out in silence; a folder pasted onto
// its own copy not asked about, or the answer not overwriting its files.
void TestPasteWithPeer::folderTreeUpload()
{
    Both b;
    QTemporaryDir pc;
    const QDir from(pc.path());
    QVERIFY(writeFile(from.filePath(u"相册/一级/二级/三级/深.txt"_s), "deep"));
    QVERIFY(from.mkpath(u"相册/空文件夹"_s));
    QVERIFY(writeFile(from.filePath(u"相册/标记.bin"_s),
        "x" + frame::endMarker.toByteArray() + "y" + frame::endMarker.toByteArray()));
    const QByteArray random = randomBytes(3 * 1024 * 1024, 11);
    QVERIFY(writeFile(from.filePath(u"相册/一级/随机.bin"_s), random));
    QVERIFY(QFile::link(u".."_s, from.filePath(u"相册/一级/回环"_s)));
    QVERIFY(writeFile(from.filePath(u"旁边.txt"_s), "beside"));
    QVERIFY(b.connect());
    EditActions &actions = b.window().actions();

    QVERIFY(b.openPhone(u"/sdcard/"_s));
    b.copyPcAndPasteOnPhone(pc.path(), { u"相册"_s, u"旁边.txt"_s });
    QVERIFY(b.app().transfers().busy());
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(treeOf(b.phoneRoot.path()), treeOf(pc.path()));
    QCOMPARE(b.t.prompter.shown,
        QStringList { u"以下项目没有上传:\n"_s + QDir::toNativeSeparators(from.filePath(u"相册/一级/回环"_s))
            + u" (链接指向它所在的上层文件夹,没有跟随)"_s });
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows(), (QStringList { u"相册"_s, u"旁边.txt"_s }), waitMs);

    // Again, with a file changed: the folder's name is asked about, and all is overwritten.
    QVERIFY(writeFile(from.filePath(u"相册/一级/二级/三级/深.txt"_s), "deeper"));
    user::openPcFolder(b.app(), pc.path());
    user::selectRows(b.window().pc().list(), { u"相册"_s, u"旁边.txt"_s });
    actions.copy()->trigger();
    user::showPhonePage(b.app());
    b.t.prompter.shown.clear();
    b.t.prompter.queueChoice(2); // one by one
    b.t.prompter.queueYesNo(true);
    b.t.prompter.queueYesNo(true);
    actions.paste()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(b.t.prompter.shown.mid(1, 2),
        (QStringList { u"相册已存在,是否覆盖?"_s, u"后面若出现已存在的文件全部覆盖吗?"_s }));
    QCOMPARE(readFile(b.phoneRoot.filePath(u"相册/一级/二级/三级/深.txt"_s)), QByteArray("deeper"));
    QCOMPARE(treeOf(b.phoneRoot.path()), treeOf(pc.path()));
}

// Fault: a cancel that leaves a partial file under a target name, sends files after the
// one in transit, or leaves the phone waiting for more.
void TestPasteWithPeer::folderUploadCancelledMidFile()
{
    Both b;
    QTemporaryDir pc;
    const QDir from(pc.path());
    const QByteArray first = randomBytes(64 * 1024 * 1024, 5);
    QVERIFY(writeFile(from.filePath(u"大/1.bin"_s), first));
    QVERIFY(writeFile(from.filePath(u"大/2.bin"_s), "two"));
    QVERIFY(writeFile(from.filePath(u"大/3.bin"_s), "three"));
    QVERIFY(b.connect());
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::openPcFolder(b.app(), pc.path());
    user::selectRows(b.window().pc().list(), { u"大"_s });
    b.window().actions().copy()->trigger();
    user::showPhonePage(b.app());
    // Cancelled at the first bytes of the large file handed to the connection: on a fast
    // machine a poll of the progress could come only after the whole file.
    ProgressWindow &progress = b.app().progressWindow();
    qint64 doneAtCancel = -1;
    QObject::connect(&b.app().transfers(), &TransferSession::bytesMoved, &progress, [&] {
        if (doneAtCancel < 0) {
            doneAtCancel = progress.bytesDone();
            progress.cancelButton()->click();
        }
    });
    b.window().actions().paste()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(doneAtCancel >= 0, waitMs);
    QVERIFY(doneAtCancel < first.size());
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(QDir(b.phoneRoot.filePath(u"大"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"1.bin"_s });
    QVERIFY(readFile(b.phoneRoot.filePath(u"大/1.bin"_s)) == first);
    QVERIFY(b.t.prompter.shown.isEmpty());

    // The phone expects nothing more: the next upload lands where it is sent.
    QVERIFY(writeFile(from.filePath(u"after.txt"_s), "after"));
    b.copyPcAndPasteOnPhone(pc.path(), { u"after.txt"_s });
    QTRY_COMPARE_WITH_TIMEOUT(readFile(b.phoneRoot.filePath(u"after.txt"_s)), QByteArray("after"), waitMs);
}

// Fault: a dropped folder refused, sent as a file, or arriving other than it is.
void TestPasteWithPeer::folderDrop()
{
    Both b;
    QTemporaryDir pc;
    const QDir from(pc.path());
    QVERIFY(writeFile(from.filePath(u"拖放/子/f.txt"_s), "f"));
    QVERIFY(from.mkpath(u"拖放/空"_s));
    QVERIFY(b.connect());
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::showPcPage(b.app());
    QVERIFY(testing::dropFiles(b.window(), { from.filePath(u"拖放"_s) }));
    QCOMPARE(b.window().currentPage(), int(MainWindow::phonePage));
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(treeOf(b.phoneRoot.path()), treeOf(pc.path()));
    QVERIFY(b.t.prompter.shown.isEmpty());
}

// Fault: a cut of folder rows pasted on the phone page sent a folder in "|本机移动|",
// which the phone promises only for files. Folders stay, named; files move.
void TestPasteWithPeer::cutFolderRowsAreNotMovedInsideThePhone()
{
    Both b;
    QVERIFY(writeFile(b.phoneRoot.filePath(u"F/x.txt"_s), "x"));
    QVERIFY(writeFile(b.phoneRoot.filePath(u"y.txt"_s), "y"));
    QVERIFY(QDir(b.phoneRoot.path()).mkdir(u"Music"_s));
    QVERIFY(b.connect());
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::selectRows(b.window().phone().list(), { u"F"_s, u"y.txt"_s });
    b.window().actions().cut()->trigger();
    QVERIFY(b.openPhone(u"/sdcard/Music/"_s));
    b.window().actions().paste()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows(), QStringList { u"y.txt"_s }, waitMs);
    QCOMPARE(b.t.prompter.shown, QStringList { u"手机内只能移动文件,以下文件夹没有移动:\n/sdcard/F"_s });
    QCOMPARE(readFile(b.phoneRoot.filePath(u"F/x.txt"_s)), QByteArray("x"));
    QCOMPARE(readFile(b.phoneRoot.filePath(u"Music/y.txt"_s)), QByteArray("y"));
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"y.txt"_s)));
}

// Fault: a phone that left in the middle of a folder download froze the window, and the
// folders the run made stayed. The job ends at once, the folders it made that stayed
// empty go, and the folder is still pending for the next paste.
void TestPasteWithPeer::phoneLeavingMidTreeTakesBackItsFolders()
{
    Both b;
    QTemporaryDir pc;
    QVERIFY(writeFile(b.phoneRoot.filePath(u"D/E/big.bin"_s), randomBytes(64 * 1024 * 1024, 9)));
    QVERIFY(writeFile(b.phoneRoot.filePath(u"D/E/small.txt"_s), "small"));
    QVERIFY(b.connect());
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::selectRows(b.window().phone().list(), { u"D"_s });
    b.window().actions().copy()->trigger();
    user::openPcFolder(b.app(), pc.path());
    QObject::connect(
        &b.app().transfers(), &TransferSession::bytesMoved, &b.app().transfers(), [&b] { b.phone.reset(); },
        Qt::SingleShotConnection);
    b.window().actions().paste()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!b.phone, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QVERIFY(!b.app().progressWindow().isVisible());
    QTRY_COMPARE(b.t.prompter.shown.size(), 1);
    QVERIFY2(b.t.prompter.shown.first().startsWith(u"手机已断开。"_s), qPrintable(b.t.prompter.shown.first()));
    QVERIFY(b.t.prompter.shown.first().contains(u"/sdcard/D/E/big.bin"_s));
    QCOMPARE(treeOf(pc.path()), QStringList {});

    // The folder is still pending: with the phone back, a paste brings it.
    b.replacePhone();
    QVERIFY(b.connect());
    user::pasteOnPcPage(b.app());
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(pc.path()), treeOf(b.phoneRoot.path()), waitMs);
}

// A phone that left in the middle of a download and comes back: the user is offered to
// go on, and only what did not arrive is asked for (a file that arrived is not written
// again: its PC copy, changed since, stays).
void TestPasteWithPeer::downloadGoesOnWhenThePhoneReturns()
{
    Both b;
    QTemporaryDir pc;
    const QByteArray big = randomBytes(64 * 1024 * 1024, 4);
    QVERIFY(writeFile(b.phoneRoot.filePath(u"a.txt"_s), "alpha"));
    QVERIFY(writeFile(b.phoneRoot.filePath(u"big.bin"_s), big));
    QVERIFY(writeFile(b.phoneRoot.filePath(u"c.txt"_s), "gamma"));
    QVERIFY(b.connect());
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    user::selectRows(b.window().phone().list(), { u"a.txt"_s, u"big.bin"_s, u"c.txt"_s });
    b.window().actions().copy()->trigger();
    user::openPcFolder(b.app(), pc.path());
    // The phone goes once the large file has begun to arrive.
    bool left = false;
    QObject::connect(&b.app().transfers(), &TransferSession::bytesMoved, &b.app().transfers(), [&b, &left] {
        if (!left && b.app().progressWindow().bytesDone() > 1024 * 1024) {
            left = true;
            b.phone.reset();
        }
    });
    b.window().actions().paste()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(readFile(pc.filePath(u"a.txt"_s)), QByteArray("alpha"));
    QVERIFY(!QFile::exists(pc.filePath(u"big.bin"_s)));
    QVERIFY(writeFile(pc.filePath(u"a.txt"_s), "changed on the PC"));

    b.t.prompter.shown.clear();
    b.t.prompter.queueYesNo(true);
    b.replacePhone();
    QVERIFY(b.connect());
    QTRY_COMPARE_WITH_TIMEOUT(readFile(pc.filePath(u"c.txt"_s)), QByteArray("gamma"), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(b.t.prompter.shown, QStringList { u"手机已重新连接。是否继续传输上次没有完成的 2 个文件?"_s });
    QVERIFY(readFile(pc.filePath(u"big.bin"_s)) == big);
    QCOMPARE(readFile(pc.filePath(u"a.txt"_s)), QByteArray("changed on the PC"));
}

// The same going the other way: a file the phone confirmed is not sent again (its phone
// copy, changed since, stays); the file in transit and those after it are.
void TestPasteWithPeer::uploadGoesOnWhenThePhoneReturns()
{
    Both b;
    QTemporaryDir pc;
    const QByteArray big = randomBytes(64 * 1024 * 1024, 5);
    QVERIFY(writeFile(pc.filePath(u"a.txt"_s), "alpha"));
    QVERIFY(writeFile(pc.filePath(u"big.bin"_s), big));
    QVERIFY(writeFile(pc.filePath(u"c.txt"_s), "gamma"));
    QVERIFY(b.connect());
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    bool left = false;
    QObject::connect(&b.app().transfers(), &TransferSession::bytesMoved, &b.app().transfers(), [&b, &left] {
        if (!left && b.app().progressWindow().bytesDone() > 1024 * 1024) {
            left = true;
            b.phone.reset();
        }
    });
    b.copyPcAndPasteOnPhone(pc.path(), { u"a.txt"_s, u"big.bin"_s, u"c.txt"_s });
    QTRY_VERIFY_WITH_TIMEOUT(left && !b.app().transfers().busy(), waitMs);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"a.txt"_s)), QByteArray("alpha"));
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"c.txt"_s)));
    QVERIFY(writeFile(b.phoneRoot.filePath(u"a.txt"_s), "changed on the phone"));

    b.t.prompter.shown.clear();
    b.t.prompter.queueYesNo(true);
    b.replacePhone();
    QVERIFY(b.connect());
    QTRY_COMPARE_WITH_TIMEOUT(readFile(b.phoneRoot.filePath(u"c.txt"_s)), QByteArray("gamma"), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().transfers().busy(), waitMs);
    QCOMPARE(b.t.prompter.shown, QStringList { u"手机已重新连接。是否继续传输上次没有完成的 2 个文件?"_s });
    QVERIFY(readFile(b.phoneRoot.filePath(u"big.bin"_s)) == big);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"a.txt"_s)), QByteArray("changed on the phone"));
}

QTEST_MAIN(TestPasteWithPeer)
#include "tst_paste_with_peer.moc"
