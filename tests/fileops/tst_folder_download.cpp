// Whole phone folders to the PC: the walk over "|展开目录|" on its own, against a raw
// phone that answers exactly when the test says (routing of listings, cancel), and
// against the phone peer with a real tree (bytes, tree shape, bounds, cuts).
#include "AppWithPeer.h"
#include "AppWithPhonePeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/DownloadJob.h"
#include "fileops/FolderDownload.h"
#include "fileops/PhoneFolderWalk.h"
#include "protocol/Messages.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 20000;

// A listing as the phone sends it: folder and file names below folder, sizes in order.
QString listing(
    const QString &folder, const QStringList &folders, const QStringList &files, const QList<qint64> &sizes = {})
{
    msg::DirectoryListing built;
    built.sectionCount = 5;
    for (const QString &name : folders)
        built.folders.append(folder + name);
    for (qsizetype i = 0; i < files.size(); ++i) {
        built.files.append(folder + files.at(i));
        built.sizes.append(QString::number(sizes.value(i, 1)));
        built.times.append(u"2026-01-01 00:00:00"_s);
    }
    built.identifier = u"RAW"_s;
    return msg::buildListing(built);
}

// Every folder and file below root, links not followed: folders as "name/", files with
// their bytes. Hidden files count, so a temporary file left behind shows.
using FileTree = QMap<QString, QByteArray>;
FileTree fileTree(const QString &root)
{
    FileTree tree;
    const QDir dir(root);
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isDir()) {
            tree.insert(dir.relativeFilePath(path) + u'/', {});
            continue;
        }
        QFile file(path);
        tree.insert(dir.relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)");
    }
    return tree;
}

using testing::writeFile;

// The walk alone, its requests recorded and its listings fed by the test.
struct Walk
{
    Walk()
        : walk([this](const QString &folder) {
            requests.append(folder);
            return true;
        })
    {
        QObject::connect(&walk, &PhoneFolderWalk::finished, &walk, [this](const PhoneFolderWalk::Tree &found) {
            tree = found;
            done = true;
        });
        QObject::connect(&walk, &PhoneFolderWalk::failed, &walk, [this](const QString &message) {
            failure = message;
            done = true;
        });
    }

    PhoneFolderWalk walk;
    QStringList requests;
    PhoneFolderWalk::Tree tree;
    QString failure;
    bool done = false;
};

QStringList relativePaths(const QList<PhoneFolderWalk::Entry> &entries)
{
    QStringList paths;
    for (const PhoneFolderWalk::Entry &entry : entries)
        paths.append(entry.relativePath);
    return paths;
}

// Three levels with Chinese names, empty folders and files holding the end marker.
void writePhoneTree(const QString &root)
{
    QVERIFY(writeFile(root + u"/相册/a.jpg"_s, testing::markedContent(200 * 1024, 1)));
    QVERIFY(writeFile(root + u"/相册/说明.txt"_s, u"你好,电脑"_s.toUtf8()));
    QVERIFY(writeFile(root + u"/相册/第二层/b.bin"_s, testing::markedContent(64 * 1024 - 8, 2)));
    QVERIFY(writeFile(root + u"/相册/第二层/第三层/c.txt"_s, "deep"));
    QVERIFY(writeFile(root + u"/相册/第二层/第三层/零.bin"_s, {}));
    QVERIFY(QDir().mkpath(root + u"/相册/第二层/空文件夹"_s));
    QVERIFY(QDir().mkpath(root + u"/相册/空的"_s));
    QVERIFY(writeFile(root + u"/top.txt"_s, "top"));
}

} // namespace

class TestFolderDownload final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walkStops_data();
    void walkStops();
    void walkLeavesOutUnsafeNames();
    void emptyFolders();
    void walkAsksOnlyForListedChildren_data();
    void walkAsksOnlyForListedChildren();
    void strayEntryKeepsItsFolderAfterACut();
    void listingsGoToWhoAskedAndCancelMidWalk();
    void cutDeletesEachFileOnceWritten();
    void stoppedCopyTakesBackEmptyFolders_data();
    void stoppedCopyTakesBackEmptyFolders();
    void copyOfATree();
    void foldersTakeTheNewestTimeOfTheirFiles();
    void linkLoopIsBounded();
    void folderThatCannotBeMadeLeavesNoFolders();
    void cutOfATree_data();
    void cutOfATree();
    void cutFailingHalfWay();
};

void TestFolderDownload::walkStops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("levels") << u"levels"_s << u"64"_s;
    QTest::newRow("entries") << u"entries"_s << u"100000"_s;
    QTest::newRow("another folder answered") << u"mismatch"_s << u"/sdcard/A/"_s;
}

// Fault: a walk that never ends on a phone whose folders loop, that takes more entries
// than it may hold, or that files one folder's listing under another.
void TestFolderDownload::walkStops()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Walk w;
    w.walk.start({ u"/sdcard/A"_s });
    if (kind == u"levels") {
        // Every folder holds one more: the phone's own link loop.
        while (!w.done && w.requests.size() <= PhoneFolderWalk::maxDepth + 1)
            w.walk.take(listing(w.requests.last(), { u"again"_s }, { u"f.txt"_s }));
        QCOMPARE(w.requests.size(), PhoneFolderWalk::maxDepth + 1);
    } else if (kind == u"entries") {
        QStringList files;
        for (int i = 0; i <= PhoneFolderWalk::maxEntries; ++i)
            files.append(u"f%1"_s.arg(i));
        w.walk.take(listing(u"/sdcard/A/"_s, {}, files));
    } else {
        w.walk.take(listing(u"/sdcard/B/"_s, {}, { u"x"_s }));
    }
    QVERIFY(w.done);
    QVERIFY2(w.failure.contains(text), qPrintable(w.failure));
    QVERIFY(!w.walk.isRunning());
}

// Fault: a name from the phone that climbs out of the PC folder, cannot be asked for
// again or is longer than the file system takes, taken into the tree; the rest of the
// folder lost with it.
void TestFolderDownload::walkLeavesOutUnsafeNames()
{
    Walk w;
    const QString longFolder = u"/sdcard/"_s + QString(90, u'长');
    const QString longName = QString(86, u'名') + u".jpg"_s;
    w.walk.start({ u"/sdcard/A"_s, u"/sdcard/.."_s, longFolder });
    QCOMPARE(w.requests, QStringList { u"/sdcard/A/"_s });
    w.walk.take(
        listing(u"/sdcard/A/"_s, { u"sub"_s, u"x\\y"_s }, { u"ok.txt"_s, u"a\\..\\b"_s, longName }, { 3, 4, 5 }));
    QCOMPARE(w.requests.last(), u"/sdcard/A/sub/"_s);
    w.walk.take(listing(u"/sdcard/A/sub/"_s, {}, {}));
    QVERIFY(w.done);
    QVERIFY(w.failure.isEmpty());
    QCOMPARE(relativePaths(w.tree.folders), (QStringList { u"A"_s, u"A/sub"_s }));
    QCOMPARE(relativePaths(w.tree.files), QStringList { u"A/ok.txt"_s });
    QCOMPARE(w.tree.files.first().size, 3);
    QCOMPARE(w.tree.leftOutPaths,
        (QStringList {
            u"/sdcard/.."_s, longFolder, u"/sdcard/A/x\\y"_s, u"/sdcard/A/a\\..\\b"_s, u"/sdcard/A/"_s + longName }));
    QCOMPARE(w.tree.leftOut.size(), 5);
    QCOMPARE(w.tree.leftOut.at(1), longFolder + u" (名称太长)"_s);
    QCOMPARE(w.tree.leftOut.at(4), u"/sdcard/A/"_s + longName + u" (名称太长)"_s);
}

// Fault: a folder removed after a cut while something stays in it, or below it.
void TestFolderDownload::emptyFolders()
{
    PhoneFolderWalk::Tree tree;
    for (const QString &path : { u"A"_s, u"A/full"_s, u"A/full/empty"_s, u"A/empty"_s, u"A/odd"_s, u"B"_s })
        tree.folders.append({ u"/sdcard/"_s + path, path, -1, {} });
    tree.files.append({ u"/sdcard/A/full/kept.txt"_s, u"A/full/kept.txt"_s, 1, {} });
    tree.leftOutPaths.append(u"/sdcard/A/odd/a\\b"_s);
    QCOMPARE(PhoneFolderWalk::emptyFolders(tree),
        (QStringList { u"/sdcard/A/full/empty/"_s, u"/sdcard/A/empty/"_s, u"/sdcard/B/"_s }));
}

void TestFolderDownload::walkAsksOnlyForListedChildren_data()
{
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QStringList>("leftOut");

    // Every listing of /sdcard/A/ holds the folder "good" and the file "ok.txt" as well.
    const QString outside = u" (不是目录 /sdcard/A/ 中的项目)"_s;
    QTest::newRow("folder of another parent")
        << u"|/sdcard/B/stray"_s << QString() << QStringList { u"/sdcard/B/stray"_s + outside };
    QTest::newRow("folder climbing out") << u"|/sdcard/A/../../x"_s << QString()
                                         << QStringList { u"/sdcard/A/../../x"_s + outside };
    QTest::newRow("name climbing back in")
        << u"|/sdcard/A/good/../y"_s << QString() << QStringList { u"/sdcard/A/good/../y"_s + outside };
    QTest::newRow("dot names and a trailing slash")
        << u"|/sdcard/A/.|/sdcard/A/..|/sdcard/A/sub/"_s << QString()
        << QStringList { u"/sdcard/A/."_s + outside, u"/sdcard/A/.."_s + outside, u"/sdcard/A/sub/"_s + outside };
    QTest::newRow("file of another parent")
        << QString() << u"|文件|/sdcard/B/f.txt"_s << QStringList { u"/sdcard/B/f.txt"_s + outside };
    QTest::newRow("plain children only") << QString() << QString() << QStringList();
}

// Fault: the walk asking the phone for paths its listing never named (an entry of
// another folder filed under the one asked, "../" climbing out, a name flattened), or
// making PC folders for them.
void TestFolderDownload::walkAsksOnlyForListedChildren()
{
    QFETCH(QString, folders);
    QFETCH(QString, files);
    QFETCH(QStringList, leftOut);
    AppWithPeer p;
    QTemporaryDir pc;
    user::openPcFolder(p.app(), pc.path());
    QVERIFY(p.connect(true));
    p.peer.sendCommandText(listing(u"/sdcard/"_s, { u"A"_s }, {}));
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 1);
    user::copyPhoneRows(p.app(), { u"A"_s });
    user::pasteOnPcPage(p.app());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/A/"_s });
    const qsizetype mark = p.peer.commandReceived.size();

    const QString sep = u"*目录与文件*"_s;
    p.peer.sendCommandText(u"/sdcard/A/good"_s + folders + sep + u"/sdcard/A/ok.txt"_s + files + sep + u"2;5"_s);
    const QStringList requests { u"|展开目录|/sdcard/A/good/"_s, u"|复制到电脑|/sdcard/A/ok.txt"_s };
    QVERIFY2(p.sentLast(requests.first()), qPrintable(p.peer.commandTexts().join(u'\n')));
    p.peer.sendCommandText(listing(u"/sdcard/A/good/"_s, {}, {}));
    QVERIFY2(p.sentLast(requests.last()), qPrintable(p.peer.commandTexts().join(u'\n')));
    QByteArray bytes;
    for (const QString &request : requests)
        bytes += frame::build(*gbk::encode(request));
    QCOMPARE(p.peer.commandReceived.mid(mark), bytes);
    QCOMPARE(p.t.prompter.shown,
        leftOut.isEmpty() ? QStringList()
                          : QStringList { u"以下项目无法复制到电脑,将被跳过:\n"_s + leftOut.join(u'\n') });

    p.peer.sendDataBytes(frame::build("ok"));
    QTRY_VERIFY(!p.app().progressWindow().isVisible());
    QCOMPARE(p.requests(), requests);
    QCOMPARE(fileTree(pc.path()), (FileTree { { u"A/"_s, {} }, { u"A/good/"_s, {} }, { u"A/ok.txt"_s, "ok" } }));
}

// Fault: after a cut, a phone folder removed while its listing named something the walk
// left out.
void TestFolderDownload::strayEntryKeepsItsFolderAfterACut()
{
    Walk w;
    w.walk.start({ u"/sdcard/A"_s });
    w.walk.take(listing(u"/sdcard/A/"_s, { u"empty"_s, u"../B/stray"_s }, {}));
    QCOMPARE(w.requests, (QStringList { u"/sdcard/A/"_s, u"/sdcard/A/empty/"_s }));
    w.walk.take(listing(u"/sdcard/A/empty/"_s, {}, {}));
    QVERIFY(w.done);
    QVERIFY(w.failure.isEmpty());
    QCOMPARE(PhoneFolderWalk::emptyFolders(w.tree), QStringList { u"/sdcard/A/empty/"_s });
}

// Fault: the walk's listings shown in the phone list or the user's taken by the walk;
// an answer to a cancelled walk taken by the next; a cancel mid-walk creating folders.
void TestFolderDownload::listingsGoToWhoAskedAndCancelMidWalk()
{
    AppWithPeer p;
    QTemporaryDir pc;
    user::openPcFolder(p.app(), pc.path());
    QVERIFY(p.connect(true));
    p.peer.sendCommandText(listing(u"/sdcard/"_s, { u"DCIM"_s }, { u"a.txt"_s }));
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 2);
    user::copyPhoneRows(p.app(), { u"DCIM"_s });
    user::pasteOnPcPage(p.app());
    ProgressWindow &progress = p.app().progressWindow();
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.progressText(), FolderDownload::walkText(0, 0));
    // The user's refresh goes out once the walk's request is answered, and its listing
    // goes to the list, the walk's to the walk.
    p.app().phonePane().refresh();
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/DCIM/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/DCIM/"_s, { u"Camera"_s }, { u"x.jpg"_s }, { 3 }));
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/"_s, { u"DCIM"_s, u"Music"_s }, { u"a.txt"_s }));
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 3);
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/DCIM/Camera/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/DCIM/Camera/"_s });
    QCOMPARE(progress.progressText(), FolderDownload::walkText(2, 1));
    QCOMPARE(p.window().phone().pathBox()->text(), u"/sdcard/"_s);

    progress.cancelButton()->click();
    // Pasted again before the phone answers the cancelled walk: the new walk asks once
    // that answer has come, and it is not taken for the new walk's.
    user::pasteOnPcPage(p.app());
    QCOMPARE(p.requests(), QStringList());
    p.peer.sendCommandText(listing(u"/sdcard/DCIM/Camera/"_s, {}, { u"stale.jpg"_s }));
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/DCIM/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/DCIM/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/DCIM/"_s, { u"Camera"_s }, { u"x.jpg"_s }, { 3 }));
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/DCIM/Camera/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/DCIM/Camera/"_s });
    QCOMPARE(testing::phoneRowCount(p.app()), 3);
    QVERIFY(QDir(pc.path()).isEmpty());

    p.peer.sendCommandText(listing(u"/sdcard/DCIM/Camera/"_s, {}, {}));
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/DCIM/x.jpg"_s));
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/DCIM/x.jpg"_s });
    QVERIFY(QFileInfo(pc.filePath(u"DCIM/Camera"_s)).isDir());
    p.peer.sendDataBytes(frame::build("abc"));
    QTRY_VERIFY(!progress.isVisible());
    QCOMPARE(
        fileTree(pc.path()), (FileTree { { u"DCIM/"_s, {} }, { u"DCIM/Camera/"_s, {} }, { u"DCIM/x.jpg"_s, "abc" } }));
    QVERIFY(p.t.prompter.shown.isEmpty());
}

// Fault: a cut letting the phone delete a file before the file is whole on the PC, or
// asking for the next one before; a cut ending before the answer to its last deletion,
// which then passes for the answer to a later request; a cancelled cut keeping part of
// the file in transit, asking for more files or deletions, or not letting the rest be
// pasted again.
void TestFolderDownload::cutDeletesEachFileOnceWritten()
{
    AppWithPeer p;
    QTemporaryDir pc;
    user::openPcFolder(p.app(), pc.path());
    QVERIFY(p.connect(true));
    p.peer.sendCommandText(listing(u"/sdcard/"_s, { u"F"_s }, {}));
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 1);
    user::cutPhoneRows(p.app(), { u"F"_s });
    user::pasteOnPcPage(p.app());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/F/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/F/"_s, {}, { u"a.bin"_s, u"b.bin"_s }, { 3, 100000 }));
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/F/a.bin"_s));
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/F/a.bin"_s });
    p.peer.sendDataBytes(frame::build("aaa"));
    QVERIFY(p.sentLast(u"|删除手机文件|/sdcard/F/a.bin"_s));
    QCOMPARE(p.requests(), QStringList { u"|删除手机文件|/sdcard/F/a.bin"_s });
    QCOMPARE(fileTree(pc.path()), (FileTree { { u"F/"_s, {} }, { u"F/a.bin"_s, "aaa" } }));

    // The answer to the deletion is the cut's own, and the next file is asked for only
    // after it; a reply nobody waits for lists the phone folder, in its turn.
    p.peer.sendCommandText(u"|删除文件成功|"_s);
    p.peer.sendCommandText(u"|新建文件夹成功|"_s);
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/F/b.bin"_s));
    QCOMPARE(p.requests(), QStringList { u"|复制到电脑|/sdcard/F/b.bin"_s });

    const QByteArray whole = frame::build(QByteArray(100000, 'b'));
    p.peer.sendDataBytes(whole.first(50000));
    QTRY_VERIFY(p.app().progressWindow().bytesDone() > 3);
    p.app().progressWindow().cancelButton()->click();
    p.peer.sendDataBytes(whole.sliced(50000));
    // The file in transit is read past; then the stray reply's listing, which is the phone
    // list's refresh after the cut too, and the emptied folders' listing.
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/"_s, { u"F"_s }, { u"x.txt"_s }));
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/F/"_s));
    p.peer.sendCommandText(listing(u"/sdcard/F/"_s, {}, { u"b.bin"_s }, { 100000 }));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/F/"_s });
    QCOMPARE(fileTree(pc.path()), (FileTree { { u"F/"_s, {} }, { u"F/a.bin"_s, "aaa" } }));
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 2);
    QVERIFY(p.t.prompter.shown.isEmpty());

    // The rest stays cut: pasting again brings b.bin and only then lets the phone delete it.
    QVERIFY(p.window().actions().paste()->isEnabled());
    user::pasteOnPcPage(p.app());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/F/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/F/"_s, {}, { u"b.bin"_s }, { 100000 }));
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/F/b.bin"_s));
    p.peer.sendDataBytes(whole);
    QVERIFY(p.sentLast(u"|删除手机文件|/sdcard/F/b.bin"_s));
    QCOMPARE(p.requests(), (QStringList { u"|复制到电脑|/sdcard/F/b.bin"_s, u"|删除手机文件|/sdcard/F/b.bin"_s }));
    // The cut ends once its last file is written and its deletion asked: after the answer,
    // the emptied folders are listed, then the phone list.
    p.peer.sendCommandText(u"|删除文件成功|"_s);
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/F/"_s));
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/F/"_s });
    QCOMPARE(fileTree(pc.path()),
        (FileTree { { u"F/"_s, {} }, { u"F/a.bin"_s, "aaa" }, { u"F/b.bin"_s, QByteArray(100000, 'b') } }));
}

void TestFolderDownload::stoppedCopyTakesBackEmptyFolders_data()
{
    QTest::addColumn<bool>("firstFileWhole");
    QTest::addColumn<FileTree>("before");
    QTest::addColumn<FileTree>("after");
    QTest::newRow("stopped in the first file") << false << FileTree {} << FileTree {};
    QTest::newRow("stopped in the second file, a folder already there")
        << true << FileTree { { u"F/"_s, {} }, { u"F/empty/"_s, {} } }
        << FileTree { { u"F/"_s, {} }, { u"F/a.bin"_s, QByteArray(100000, 'a') }, { u"F/empty/"_s, {} } };
}

// Fault: a copy of a folder stopped by closing its window leaving behind the empty
// folders it made for files that never came, or removing a folder that was there before
// or holds a file that arrived.
void TestFolderDownload::stoppedCopyTakesBackEmptyFolders()
{
    QFETCH(bool, firstFileWhole);
    QFETCH(FileTree, before);
    QFETCH(FileTree, after);
    AppWithPeer p;
    QTemporaryDir pc;
    for (const QString &folder : before.keys())
        QVERIFY(QDir(pc.path()).mkpath(folder));
    user::openPcFolder(p.app(), pc.path());
    QVERIFY(p.connect(true));
    p.peer.sendCommandText(listing(u"/sdcard/"_s, { u"F"_s }, {}));
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 1);
    user::copyPhoneRows(p.app(), { u"F"_s });
    user::pasteOnPcPage(p.app());
    QCOMPARE(p.requests(), QStringList { u"|展开目录|/sdcard/F/"_s });
    p.peer.sendCommandText(listing(u"/sdcard/F/"_s, { u"sub"_s, u"empty"_s }, { u"a.bin"_s }, { 100000 }));
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/F/sub/"_s));
    p.peer.sendCommandText(listing(u"/sdcard/F/sub/"_s, {}, { u"b.bin"_s }, { 100000 }));
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/F/empty/"_s));
    p.peer.sendCommandText(listing(u"/sdcard/F/empty/"_s, {}, {}));
    QVERIFY(p.sentLast(msg::copyToPcRequest({ u"/sdcard/F/a.bin"_s })));
    QVERIFY(QFileInfo(pc.filePath(u"F/sub"_s)).isDir());
    ProgressWindow &progress = p.app().progressWindow();
    if (firstFileWhole) {
        p.peer.sendDataBytes(frame::build(QByteArray(100000, 'a')));
        QVERIFY(p.sentLast(msg::copyToPcRequest({ u"/sdcard/F/sub/b.bin"_s })));
    }
    const QByteArray inTransit = frame::build(QByteArray(100000, 'b'));
    p.peer.sendDataBytes(inTransit.first(50000));
    QTRY_VERIFY(progress.bytesDone() > (firstFileWhole ? 100000 : 0));
    (void)p.requests();
    progress.cancelButton()->click();
    p.peer.sendDataBytes(inTransit.sliced(50000));
    QTRY_COMPARE(fileTree(pc.path()), after);
    // Nothing further is asked for, not even once the pause before asking to continue
    // has passed.
    QTest::qWait(2 * DownloadJob::continueDelayMs);
    QCOMPARE(p.requests(), QStringList {});
}

// Fault: a tree's files, names, empty folders or bytes (end markers inside) not arriving
// as they are on the phone; the walk's listings changing the phone list.
void TestFolderDownload::copyOfATree()
{
    AppWithPhonePeer b(u"peer"_s);
    writePhoneTree(b.phoneRoot.path());
    QVERIFY(b.connect());
    QVERIFY(b.open(u"/sdcard/"_s));
    const QStringList rows = b.phoneRows();
    const FileTree phoneBefore = fileTree(b.phoneRoot.path());
    user::copyPhoneRows(b.app(), { u"相册"_s, u"top.txt"_s });
    user::openPcFolder(b.app(), b.pcFolder.path());
    user::pasteOnPcPage(b.app());
    QTRY_VERIFY_WITH_TIMEOUT(!b.progress().isVisible(), waitMs);
    QCOMPARE(fileTree(b.pcFolder.path()), phoneBefore);
    QCOMPARE(fileTree(b.phoneRoot.path()), phoneBefore);
    QCOMPARE(b.progress().bytesTotal(), 200 * 1024 + 8 + 64 * 1024 + 4 + 3 + u"你好,电脑"_s.toUtf8().size());
    QCOMPARE(b.progress().bytesDone(), b.progress().bytesTotal());
    QCOMPARE(b.phoneRows(), rows);
    QCOMPARE(b.t.prompter.shown, QStringList {});
}

// Fault: a folder made for a tree dated the day of the copy, or dated before its files
// arrived (each file written into it moves its time on). Listings give folders no time:
// a folder takes the newest listed time of what it holds; an empty one is left alone.
void TestFolderDownload::foldersTakeTheNewestTimeOfTheirFiles()
{
    AppWithPhonePeer b(u"peer"_s);
    writePhoneTree(b.phoneRoot.path());
    const QList<std::pair<QString, QDateTime>> fileTimes = {
        { u"相册/a.jpg"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 0)) },
        { u"相册/说明.txt"_s, QDateTime(QDate(2020, 1, 1), QTime(8, 0)) },
        { u"相册/第二层/b.bin"_s, QDateTime(QDate(2023, 3, 3), QTime(3, 3, 3)) },
        { u"相册/第二层/第三层/c.txt"_s, QDateTime(QDate(2021, 6, 1), QTime(12, 0)) },
        { u"相册/第二层/第三层/零.bin"_s, QDateTime(QDate(2019, 6, 1), QTime(12, 0)) },
    };
    for (const auto &[path, time] : fileTimes) {
        QFile file(b.phoneRoot.filePath(path));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QVERIFY(b.connect());
    QVERIFY(b.open(u"/sdcard/"_s));
    user::copyPhoneRows(b.app(), { u"相册"_s });
    user::openPcFolder(b.app(), b.pcFolder.path());
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    user::pasteOnPcPage(b.app());
    QTRY_VERIFY_WITH_TIMEOUT(!b.progress().isVisible(), waitMs);
    const QList<std::pair<QString, QDateTime>> folderTimes = {
        { u"相册"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 0)) },
        { u"相册/第二层"_s, QDateTime(QDate(2023, 3, 3), QTime(3, 3, 3)) },
        { u"相册/第二层/第三层"_s, QDateTime(QDate(2021, 6, 1), QTime(12, 0)) },
    };
    for (const auto &[path, time] : folderTimes)
        QCOMPARE(QFileInfo(b.pcFolder.filePath(path)).lastModified(), time);
    for (const auto &[path, time] : fileTimes)
        QCOMPARE(QFileInfo(b.pcFolder.filePath(path)).lastModified(), time);
    QVERIFY(QFileInfo(b.pcFolder.filePath(u"相册/空的"_s)).lastModified() >= started);
}

// Fault: a phone folder that links back to its parent walked without end, or files
// created before the walk stopped.
void TestFolderDownload::linkLoopIsBounded()
{
    AppWithPhonePeer b(u"peer"_s);
    QVERIFY(writeFile(b.phoneRoot.filePath(u"loop/x.txt"_s), "x"));
    QVERIFY(QDir().mkpath(b.phoneRoot.filePath(u"loop/inner"_s)));
    QVERIFY(QFile::link(u".."_s, b.phoneRoot.filePath(u"loop/inner/back"_s)));
    QVERIFY(b.connect());
    QVERIFY(b.open(u"/sdcard/"_s));
    user::copyPhoneRows(b.app(), { u"loop"_s });
    user::openPcFolder(b.app(), b.pcFolder.path());
    user::pasteOnPcPage(b.app());
    QTRY_COMPARE_WITH_TIMEOUT(b.t.prompter.shown.size(), 1, waitMs);
    QVERIFY2(b.t.prompter.shown.first().contains(u"64"_s), qPrintable(b.t.prompter.shown.first()));
    QVERIFY(b.t.prompter.shown.first().contains(u"没有复制任何文件"_s));
    QVERIFY(!b.progress().isVisible());
    QVERIFY(QDir(b.pcFolder.path()).isEmpty());
}

// Fault: when one PC folder cannot be made, the folders made before it staying behind
// although no file is copied.
void TestFolderDownload::folderThatCannotBeMadeLeavesNoFolders()
{
    AppWithPhonePeer b(u"peer"_s);
    writePhoneTree(b.phoneRoot.path());
    QVERIFY(writeFile(b.phoneRoot.filePath(u"taken/x.txt"_s), "x"));
    // A file where the folder should go.
    QVERIFY(writeFile(b.pcFolder.filePath(u"taken"_s), "file"));
    QVERIFY(b.connect());
    QVERIFY(b.open(u"/sdcard/"_s));
    user::copyPhoneRows(b.app(), { u"相册"_s, u"taken"_s });
    user::openPcFolder(b.app(), b.pcFolder.path());
    user::pasteOnPcPage(b.app());
    QTRY_COMPARE_WITH_TIMEOUT(b.t.prompter.shown.size(), 1, waitMs);
    QVERIFY(b.t.prompter.shown.first().startsWith(u"无法在电脑上创建以下文件夹"_s));
    QVERIFY(!b.progress().isVisible());
    QCOMPARE(fileTree(b.pcFolder.path()), (FileTree { { u"taken"_s, "file" } }));
}

void TestFolderDownload::cutOfATree_data()
{
    QTest::addColumn<bool>("declineOne");
    QTest::newRow("everything") << false;
    QTest::newRow("one file declined") << true;
}

// Fault: a cut leaving files or emptied folders on the phone, removing a folder that
// still holds a declined file, or the tree arriving other than it was.
void TestFolderDownload::cutOfATree()
{
    QFETCH(bool, declineOne);
    AppWithPhonePeer b(u"peer"_s);
    writePhoneTree(b.phoneRoot.path());
    const FileTree phoneBefore = fileTree(b.phoneRoot.path());
    const QString declined = u"相册/第二层/第三层/c.txt"_s;
    if (declineOne) {
        QVERIFY(writeFile(b.pcFolder.filePath(declined), "old"));
        b.t.prompter.queueYesNo(false);
    }
    QVERIFY(b.connect());
    QVERIFY(b.open(u"/sdcard/"_s));
    user::cutPhoneRows(b.app(), { u"相册"_s });
    user::openPcFolder(b.app(), b.pcFolder.path());
    user::pasteOnPcPage(b.app());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(b.phoneRoot.filePath(u"相册/空的"_s)), waitMs);
    FileTree expectedPc = phoneBefore;
    expectedPc.remove(u"top.txt"_s);
    FileTree expectedPhone { { u"top.txt"_s, "top" } };
    if (declineOne) {
        expectedPc[declined] = "old";
        for (const QString &kept : { u"相册/"_s, u"相册/第二层/"_s, u"相册/第二层/第三层/"_s })
            expectedPhone.insert(kept, {});
        expectedPhone.insert(declined, "deep");
    }
    QTRY_COMPARE_WITH_TIMEOUT(fileTree(b.phoneRoot.path()), expectedPhone, waitMs);
    QCOMPARE(fileTree(b.pcFolder.path()), expectedPc);
    QCOMPARE(b.t.prompter.shown.size(), declineOne ? 1 : 0);
    // The phone list is listed again once the phone has removed the folders.
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows().contains(u"相册"_s), declineOne, waitMs);
}

// Fault: a file that cannot be written on the PC deleted from the phone, then or when
// the cut is pasted again; the cut stopping there and leaving the other files behind;
// the failure not named; paste left disabled although the rest of the cut is pending.
void TestFolderDownload::cutFailingHalfWay()
{
    AppWithPhonePeer b(u"peer"_s);
    writePhoneTree(b.phoneRoot.path());
    const FileTree phoneBefore = fileTree(b.phoneRoot.path());
    // A folder where b.bin should go: overwriting it fails.
    const QString inTheWay = b.pcFolder.filePath(u"相册/第二层/b.bin"_s);
    QVERIFY(writeFile(inTheWay + u"/keep"_s, "keep"));
    b.t.prompter.queueYesNo(true);
    QVERIFY(b.connect());
    QVERIFY(b.open(u"/sdcard/"_s));
    user::cutPhoneRows(b.app(), { u"相册"_s });
    user::openPcFolder(b.app(), b.pcFolder.path());
    user::pasteOnPcPage(b.app());
    QTRY_COMPARE_WITH_TIMEOUT(b.t.prompter.shown.size(), 3, waitMs);
    const QString summary = b.t.prompter.shown.last();
    QVERIFY2(summary.startsWith(u"以下文件没有保存到电脑:\n"_s + QDir::toNativeSeparators(inTheWay) + u" ("_s),
        qPrintable(summary));
    // Every other file moved; the phone keeps b.bin and the folders above it.
    QTRY_COMPARE_WITH_TIMEOUT(fileTree(b.phoneRoot.path()),
        (FileTree { { u"top.txt"_s, "top" }, { u"相册/"_s, {} }, { u"相册/第二层/"_s, {} },
            { u"相册/第二层/b.bin"_s, phoneBefore.value(u"相册/第二层/b.bin"_s) } }),
        waitMs);
    FileTree expectedPc = phoneBefore;
    expectedPc.remove(u"top.txt"_s);
    expectedPc.remove(u"相册/第二层/b.bin"_s);
    expectedPc.insert(u"相册/第二层/b.bin/"_s, {});
    expectedPc.insert(u"相册/第二层/b.bin/keep"_s, "keep");
    QCOMPARE(fileTree(b.pcFolder.path()), expectedPc);
    QVERIFY(b.app().window().actions().paste()->isEnabled());

    // With the way cleared, pasting again moves the rest, the file that failed included.
    QVERIFY(QDir(inTheWay).removeRecursively());
    user::pasteOnPcPage(b.app());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(b.phoneRoot.filePath(u"相册"_s)), waitMs);
    QCOMPARE(fileTree(b.pcFolder.path()).value(u"相册/第二层/b.bin"_s), testing::markedContent(64 * 1024 - 8, 2));
    QCOMPARE(fileTree(b.phoneRoot.path()), (FileTree { { u"top.txt"_s, "top" } }));
    QCOMPARE(b.t.prompter.shown.size(), 3);
}

QTEST_MAIN(TestFolderDownload)
#include "tst_folder_download.moc"
