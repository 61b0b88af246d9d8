// The data channel: which names may be written, and the download and thumbnail runs
// against a raw phone on loopback.
#include "AppWithPeer.h"
#include "RawPeer.h"
#include "TestApp.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/Thumbnails.h"
#include "fileops/DownloadRun.h"
#include "link/Frame.h"
#include "link/GbkCodec.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "platform/SafeFileName.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/ProgressWindow.h"

#include <QDirIterator>
#include <QMap>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;
using msg::listingSection;

namespace {

const QByteArray startMarker = frame::startMarker.toByteArray();
const QByteArray endMarker = frame::endMarker.toByteArray();

using FileTree = QMap<QString, QByteArray>;

// Every file under root, hidden ones and leftovers included, with its content.
FileTree fileTree(const QString &root)
{
    FileTree tree;
    const QDir dir(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            tree.insert(dir.relativeFilePath(path), file.readAll());
    }
    return tree;
}

// Files this process holds open in dir, seen through /proc: a download in progress writes
// into one there, which may have no name (an anonymous temporary file).
QStringList filesOpenIn(const QString &dir)
{
    QStringList open;
    const QDir fds(u"/proc/self/fd"_s);
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(dir + u'/'))
            open.append(target);
    }
    return open;
}

const bool canSeeOpenFiles = QFileInfo::exists(u"/proc/self/fd"_s);

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray commandBytes(const QStringList &texts)
{
    QByteArray bytes;
    for (const QString &text : texts)
        bytes += frame::build(gbk::encodeLossy(text));
    return bytes;
}

// The application with a raw phone on both channels and an empty PC folder to download into.
struct Fixture
{
    TestApp t;
    RawPeer phone { t.portBase };
    QTemporaryDir pc;
    qint64 taken = 0; // bytes the program has read on the data channel

    bool connect()
    {
        t.start();
        QObject::connect(&t.app->link(), &PhoneLink::dataBytesReceived, &t.app->link(),
            [this](const QByteArray &bytes) { taken += bytes.size(); });
        return phone.connectCommand() && phone.connectData() && QTest::qWaitFor([this] {
            return !app().link().phoneAddress().isEmpty() && !app().link().phoneDataAddress().isEmpty();
        }) && dropStartFolderRequest(phone);
    }

    // Sends bytes as one delivery and waits until the program has read them.
    bool deliver(const QByteArray &bytes)
    {
        const qint64 expected = taken + bytes.size();
        phone.sendDataBytes(bytes);
        return QTest::qWaitFor([&] { return taken == expected; });
    }

    Application &app() { return *t.app; }
    ProgressWindow &progress() { return t.app->progressWindow(); }
    QString path(const QString &name) const { return pc.path() + u'/' + name; }

    // Starts a download of the named phone files (sizes as listed, -1 unknown) into the
    // PC folder. Plain names go the user's way: the phone lists them, they are copied or
    // cut on the phone page and pasted on the PC page, existing targets overwritten; the
    // request is then taken off the recorded commands. Names no phone listing can carry
    // (hostile ones, sub-paths) are set up as the paste would leave them.
    void startDownload(const QStringList &names, const QList<qint64> &sizes, bool cut)
    {
        const bool plain = std::all_of(names.begin(), names.end(), [](const QString &name) {
            return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') && !name.contains(u'\\')
                && std::none_of(name.begin(), name.end(), [](QChar c) { return c < u' '; });
        });
        if (plain) {
            if (!startDownloadAsUser(names, sizes, cut))
                qWarning("the download could not be started through copy and paste");
            return;
        }
        QStringList phonePaths;
        for (const QString &name : names) {
            app().downloadRunState().localTargets.append(path(name));
            phonePaths.append(u"/sdcard/"_s + name);
        }
        app().downloadRunState().localTargetSizes = sizes;
        app().downloadRunState().receivedCount = 0;
        app().downloadRunState().phoneSources = phonePaths;
        app().downloadRunState().cut = cut;
        app().pending().phoneClipText = phonePaths.join(u"\r\n"_s);
        if (cut) {
            app().pending().phoneCutList = phonePaths;
            app().pending().clipSourceTag = u"手机"_s;
        }
        progress().open();
    }

    bool startDownloadAsUser(const QStringList &names, const QList<qint64> &sizes, bool cut)
    {
        QStringList files;
        QStringList sizeTexts;
        QStringList times;
        for (qsizetype i = 0; i < names.size(); ++i) {
            files.append(u"/sdcard/"_s + names.at(i));
            sizeTexts.append(sizes.value(i, -1) >= 0 ? QString::number(sizes.at(i)) : u"?"_s);
            times.append(u"2026-01-01 00:00"_s);
        }
        phone.sendCommandText(listingSection + files.join(u"|文件|"_s) + listingSection + sizeTexts.join(u';')
            + listingSection + times.join(u';'));
        if (!QTest::qWaitFor([&] { return app().phoneFolder().fileCount() == names.size(); }))
            return false;
        if (cut)
            user::cutPhoneRows(app(), names);
        else
            user::copyPhoneRows(app(), names);
        user::openPcFolder(app(), pc.path());
        const qsizetype shown = t.prompter.shown.size();
        for (const QString &name : names) {
            if (QFileInfo::exists(path(name)))
                t.prompter.queueYesNo(true);
        }
        const QByteArray before = phone.commandReceived;
        user::pasteOnPcPage(app());
        // The rows are copied with the folder the path box shows.
        QStringList copied;
        for (const QString &name : names)
            copied.append(app().phonePane().folder() + name);
        const QString request = cut ? msg::cutToPcRequest(copied.first()) : msg::copyToPcRequest(copied);
        const QByteArray expected = before + frame::build(gbk::encodeLossy(request));
        if (!QTest::qWaitFor([&] { return phone.commandReceived.size() >= expected.size(); })
            || phone.commandReceived != expected || !progress().isVisible())
            return false;
        // The test counts what the run sends after its request.
        phone.commandReceived = before;
        t.prompter.shown.resize(shown);
        return true;
    }

    // The pictures of the phone list's file rows.
    QList<QByteArray> pictures()
    {
        QList<QByteArray> shown;
        const PhoneFolderModel &folder = app().phoneFolder();
        for (int row = folder.folderCount(); row < folder.rowCount(); ++row)
            shown.append(folder.row(row).picture);
        return shown;
    }

    // The phone's side of a run: the first frame at once, each further one when asked
    // (after the commands the program sent before the run).
    bool serve(const QList<QByteArray> &contents, qsizetype from = 0, qsizetype commandsBefore = 0)
    {
        for (qsizetype i = from; i < contents.size(); ++i) {
            phone.sendDataBytes(frame::build(contents.at(i)));
            if (i + 1 < contents.size()
                && !QTest::qWaitFor([&] { return phone.commandTexts().size() == commandsBefore + i + 1; }))
                return false;
        }
        return true;
    }
};

} // namespace

class TestDownloadRun final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusal_data();
    void refusal();

    void downloadSequences_data();
    void downloadSequences();
    void frameStreamsBesideItsTarget_data();
    void frameStreamsBesideItsTarget();
    void droppedConnectionKeepsTheOldFile();
    void closingTheWindowStopsACopy_data();
    void closingTheWindowStopsACopy();
    void hostileNamesAreNotWritten();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void thumbnailRun();
    void oversizedPictureDropsTheConnection();
    void framesWithoutASlotAreDiscarded();
    void onlyThePhonesDataClientIsHeard();
};

// Each row: a name from the phone, or a target path built from one, and whether the
// POSIX and the Windows rules let it be written.
void TestDownloadRun::refusal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isPath");
    QTest::addColumn<bool>("onPosix");
    QTest::addColumn<bool>("onWindows");

    const struct
    {
        const char16_t *name;
        bool posix;
        bool windows;
    } names[] = {
        { u"", false, false },
        { u".", false, false },
        { u"..", false, false },
        { u"a/b", false, false },
        { u"a\\b", false, false },
        { u"..\\evil", false, false },
        { u"x\ty", false, false },
        { u"x\u007fy", false, false },
        { u"\u0085", false, false },
        { u"C:", true, false },
        { u"c:evil", true, false },
        { u"a<b", true, false },
        { u"a>b", true, false },
        { u"a:b", true, false },
        { u"a\"b", true, false },
        { u"a|b", true, false },
        { u"a?b", true, false },
        { u"a*b", true, false },
        { u"name.", true, false },
        { u"name ", true, false },
        { u"CON", true, false },
        { u"con.txt", true, false },
        { u"Nul", true, false },
        { u"PRN.tar.gz", true, false },
        { u"aux", true, false },
        { u"COM1", true, false },
        { u"lpt9.log", true, false },
        { u"CON .txt", true, false },
        { u"a.txt", true, true },
        { u"..a", true, true },
        { u".hidden", true, true },
        { u"照片 1.jpg", true, true },
        { u"COM0", true, true },
        { u"COM10", true, true },
        { u"CONSOLE", true, true },
        { u"LPT", true, true },
        { u"a..b", true, true },
    };
    for (const auto &row : names) {
        const QString name = QString::fromUtf16(row.name);
        QTest::newRow(qPrintable(u"name \""_s + name + u'"')) << name << false << row.posix << row.windows;
    }

    QTest::newRow("path: plain child") << u"/home/u/pc/a.txt"_s << true << true << true;
    QTest::newRow("path: plain child on a drive") << u"C:\\Users\\u\\a.txt"_s << true << false << true;
    QTest::newRow("path: name climbing up") << u"/home/u/pc/../a.txt"_s << true << false << false;
    QTest::newRow("path: name climbing up with backslashes") << u"C:\\pc\\..\\a.txt"_s << true << false << false;
    QTest::newRow("path: name is ..") << u"/home/u/pc/.."_s << true << false << false;
    QTest::newRow("path: empty name") << u"/home/u/pc/"_s << true << false << false;
    QTest::newRow("path: device name") << u"C:\\pc\\nul.txt"_s << true << false << false;
    QTest::newRow("path: root folder") << u"//a.txt"_s << true << true << true;
}

void TestDownloadRun::refusal()
{
    QFETCH(QString, text);
    QFETCH(bool, isPath);
    QFETCH(bool, onPosix);
    QFETCH(bool, onWindows);
    const auto check = isPath ? &safeFileName::targetRefusal : &safeFileName::refusal;
    QCOMPARE(!check(text, safeFileName::Rules::posix).has_value(), onPosix);
    QCOMPARE(!check(text, safeFileName::Rules::windows).has_value(), onWindows);
}

// Each row: copy or cut, the files, and the commands the phone must receive, in order.
void TestDownloadRun::downloadSequences_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("firstProgress");

    QTest::newRow("copy one") << false << QStringList { u"a.txt"_s } << QStringList {} << QString();
    QTest::newRow("copy three") << false << QStringList { u"a.txt"_s, u"照片.jpg"_s, u"c.bin"_s }
                                << QStringList { u"|请继续发送|"_s, u"|请继续发送|"_s }
                                << u"共3个文件,已接收:1/3\r\n\r\n<pc>/a.txt"_s;
    QTest::newRow("cut one") << true << QStringList { u"a.txt"_s } << QStringList { u"|剪切完毕|"_s } << QString();
    QTest::newRow("cut two") << true << QStringList { u"a.txt"_s, u"照片.jpg"_s }
                             << QStringList { u"|剪切到电脑|/sdcard/照片.jpg"_s, u"|剪切完毕|"_s }
                             << u"共2个文件,已接收:1/2\r\n\r\n/sdcard/a.txt"_s;
}

void TestDownloadRun::downloadSequences()
{
    QFETCH(bool, cut);
    QFETCH(QStringList, names);
    QFETCH(QStringList, commands);
    QFETCH(QString, firstProgress);

    Fixture f;
    QVERIFY(f.connect());
    QList<QByteArray> contents;
    QList<qint64> sizes;
    for (const QString &name : names) {
        contents.append(gbk::encodeLossy(name).repeated(1000) + endMarker + "tail");
        sizes.append(contents.last().size());
    }
    QVERIFY(writeFile(f.path(names.first()), "old"));
    f.startDownload(names, sizes, cut);

    f.phone.sendDataBytes(frame::build(contents.first()));
    if (names.size() > 1) {
        QTRY_COMPARE(f.phone.commandTexts().size(), 1);
        QCOMPARE(f.progress().progressText(), firstProgress.replace(u"<pc>"_s, f.pc.path()));
    }
    QVERIFY(f.serve(contents, 1));
    QTRY_COMPARE(f.phone.commandReceived, commandBytes(commands));
    QTRY_VERIFY(!f.progress().isVisible());

    FileTree expected;
    for (qsizetype i = 0; i < names.size(); ++i)
        expected.insert(names.at(i), contents.at(i));
    QCOMPARE(fileTree(f.pc.path()), expected);
    QVERIFY(f.app().downloadRunState().localTargets.isEmpty());
    QCOMPARE(f.app().downloadRunState().receivedCount, 0);
    const PendingLists &pending = f.app().pending();
    QVERIFY(pending.phoneClipText.isEmpty());
    QVERIFY(pending.phoneCutList.isEmpty());
    QVERIFY(pending.clipSourceTag.isEmpty());
    QVERIFY(f.t.prompter.shown.isEmpty());
    // Nothing further is asked for once the run is over.
    QTest::qWait(2 * DownloadRun::continueDelayMs);
    QCOMPARE(f.phone.commandReceived, commandBytes(commands));
}

// Each row: the deliveries of a one-file copy, the listed size, and the file written.
void TestDownloadRun::frameStreamsBesideItsTarget_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("content");

    const QByteArray &s = startMarker;
    const QByteArray &e = endMarker;
    QTest::newRow("three pieces") << QList<QByteArray> { s, "hel", "lo" + e } << qint64(-1) << QByteArray("hello");
    QTest::newRow("three pieces, size known")
        << QList<QByteArray> { s, "hel", "lo" + e } << qint64(5) << QByteArray("hello");
    QTest::newRow("empty file") << QList<QByteArray> { s, e } << qint64(0) << QByteArray();
    QTest::newRow("end marker at a boundary, size known")
        << QList<QByteArray> { s + "ab" + e, "cd" + e } << qint64(12) << QByteArray("ab" + e + "cd");
}

void TestDownloadRun::frameStreamsBesideItsTarget()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(qint64, size);
    QFETCH(QByteArray, content);

    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(writeFile(f.path(u"a.txt"_s), "old"));
    f.startDownload({ u"a.txt"_s }, { size }, false);

    // Until its frame is complete the file grows beside the target, which keeps its bytes.
    for (const QByteArray &piece : pieces.first(pieces.size() - 1)) {
        QVERIFY(f.deliver(piece));
        QCOMPARE(fileTree(f.pc.path()).value(u"a.txt"_s), QByteArray("old"));
        if (canSeeOpenFiles)
            QCOMPARE(filesOpenIn(f.pc.path()).size(), 1);
    }
    QVERIFY(f.deliver(pieces.last()));
    QVERIFY(filesOpenIn(f.pc.path()).isEmpty());
    QTRY_VERIFY(!f.progress().isVisible());
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, content } }));
    QVERIFY(f.phone.commandReceived.isEmpty());
}

void TestDownloadRun::droppedConnectionKeepsTheOldFile()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(writeFile(f.path(u"a.txt"_s), "old"));
    f.startDownload({ u"a.txt"_s, u"b.txt"_s }, { 1000, 10 }, false);

    QVERIFY(f.deliver(startMarker + QByteArray(500, 'x')));
    if (canSeeOpenFiles)
        QCOMPARE(filesOpenIn(f.pc.path()).size(), 1);
    f.phone.data->disconnectFromHost();
    QTRY_VERIFY(filesOpenIn(f.pc.path()).isEmpty());
    QTRY_COMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "old" } }));
    QVERIFY(f.phone.commandReceived.isEmpty());
}

// Each row: whether the window closes while the second of three files is arriving or
// during the pause after the first.
void TestDownloadRun::closingTheWindowStopsACopy_data()
{
    QTest::addColumn<bool>("midFrame");
    QTest::newRow("while a file arrives") << true;
    QTest::newRow("during the pause") << false;
}

void TestDownloadRun::closingTheWindowStopsACopy()
{
    QFETCH(bool, midFrame);

    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(writeFile(f.path(u"b.txt"_s), "old b"));
    f.startDownload({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }, { 1, 1000, 1 }, false);

    if (midFrame) {
        QVERIFY(f.deliver(frame::build("a")));
        QTRY_COMPARE(f.phone.commandTexts(), QStringList { u"|请继续发送|"_s });
        QVERIFY(f.deliver(startMarker + QByteArray(500, 'b')));
        if (canSeeOpenFiles)
            QCOMPARE(filesOpenIn(f.pc.path()).size(), 1);
        f.progress().close();
        QVERIFY(filesOpenIn(f.pc.path()).isEmpty());
        QVERIFY(f.deliver(QByteArray(500, 'b') + endMarker));
    } else {
        // Right after the first file is taken, while the pause runs.
        connect(&f.t.app->link(), &PhoneLink::dataBytesReceived, &f.progress(), [&f] { f.progress().close(); });
        QVERIFY(f.deliver(frame::build("a")));
    }
    QTest::qWait(2 * DownloadRun::continueDelayMs);

    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" }, { u"b.txt"_s, "old b" } }));
    QCOMPARE(f.phone.commandTexts().size(), midFrame ? 1 : 0);
    // The copy can be pasted again: its lists are kept.
    QCOMPARE(f.app().downloadRunState().localTargets.size(), 3);
    QVERIFY(!f.app().pending().phoneClipText.isEmpty());
}

// Targets made from hostile phone names must not write anything anywhere, while the
// plain names around them are written and the run goes on to its end.
void TestDownloadRun::hostileNamesAreNotWritten()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(QDir(f.pc.path()).mkdir(u"pc"_s));
    QVERIFY(writeFile(f.path(u"victim.txt"_s), "old"));
    const QStringList names
        = { u"first.txt"_s, u".."_s, u"../victim.txt"_s, u""_s, u"a\\b"_s, u"x\u0001y"_s, u"."_s, u"last.txt"_s };
    const FileTree before = fileTree(f.pc.path());
    QStringList pcNames;
    for (const QString &name : names)
        pcNames.append(u"pc/"_s + name);
    f.startDownload(pcNames, {}, false);

    QList<QByteArray> contents;
    for (const QString &name : names)
        contents.append("evil " + gbk::encodeLossy(name));
    QVERIFY(f.serve(contents));
    QTRY_VERIFY(!f.progress().isVisible());

    FileTree expected = before;
    expected.insert(u"pc/first.txt"_s, contents.first());
    expected.insert(u"pc/last.txt"_s, contents.last());
    QCOMPARE(fileTree(f.pc.path()), expected);
    QCOMPARE(f.phone.commandTexts().size(), names.size() - 1);
    QCOMPARE(f.t.prompter.shown.size(), 1);
    const QString notice = f.t.prompter.shown.first();
    QVERIFY(notice.startsWith(u"以下文件没有保存到电脑:"_s));
    for (qsizetype i = 1; i + 1 < names.size(); ++i)
        QVERIFY2(notice.contains(f.path(pcNames.at(i)) + u" (文件名"_s), qPrintable(notice));
    QVERIFY(!notice.contains(u"first.txt"_s));
}

// Each row: copy or cut of three files whose second cannot be written (its folder is
// missing), the commands the phone receives, and the files left pending on the phone.
void TestDownloadRun::unwritableFileIsReported_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("pending");

    // A copy goes on: the phone keeps its files anyway.
    QTest::newRow("copy") << false << QStringList { u"|请继续发送|"_s, u"|请继续发送|"_s } << QStringList {};
    // A cut stops: going on would tell the phone the file arrived, and it would delete it.
    QTest::newRow("cut") << true << QStringList { u"|剪切到电脑|/sdcard/missing/b.txt"_s }
                         << QStringList { u"/sdcard/missing/b.txt"_s, u"/sdcard/c.txt"_s };
}

void TestDownloadRun::unwritableFileIsReported()
{
    QFETCH(bool, cut);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, pending);

    Fixture f;
    QVERIFY(f.connect());
    f.startDownload({ u"a.txt"_s, u"missing/b.txt"_s, u"c.txt"_s }, {}, cut);
    QVERIFY(f.serve(QList<QByteArray> { "a", "b", "c" }.first(commands.size() + 1)));
    QTRY_VERIFY(!f.progress().isVisible());
    QTest::qWait(2 * DownloadRun::continueDelayMs);

    QCOMPARE(f.phone.commandTexts(), commands);
    FileTree expected { { u"a.txt"_s, "a" } };
    if (!cut)
        expected.insert(u"c.txt"_s, "c");
    QCOMPARE(fileTree(f.pc.path()), expected);
    QCOMPARE(f.app().pending().phoneCutList, pending);
    QCOMPARE(f.app().pending().phoneClipText, pending.join(u"\r\n"_s));
    QCOMPARE(f.t.prompter.shown.size(), 1);
    QVERIFY(f.t.prompter.shown.first().contains(f.path(u"missing/b.txt"_s) + u" (无法写入"_s));
}

// A run over four file rows below a folder row: the first three pictures are answered,
// the fourth ends the run.
void TestDownloadRun::thumbnailRun()
{
    Fixture f;
    QVERIFY(f.connect());
    f.app().phonePane().showListing(u"/sdcard/DCIM"_s + listingSection
        + u"/sdcard/a.jpg|文件|/sdcard/b.txt|文件|/sdcard/c.png|文件|/sdcard/d.bmp"_s);
    // A download's targets must not catch pictures.
    f.app().downloadRunState().localTargets = { f.path(u"x"_s) };
    f.app().thumbnails().request(u"/sdcard/"_s);

    const QList<QByteArray> pictures = { "picture a", msg::noThumbnail.toByteArray(), "picture c", QByteArray() };
    QVERIFY(f.serve(pictures, 0, 1));
    QTRY_VERIFY(!f.app().thumbnails().thumbnailsPending());
    QCOMPARE(f.pictures(), pictures);
    QCOMPARE(f.app().thumbnails().receivedCount(), 0);
    QTest::qWait(50);
    const QString request
        = msg::thumbnailRequest({ u"/sdcard/a.jpg"_s, u"非图片"_s, u"/sdcard/c.png"_s, u"/sdcard/d.bmp"_s });
    QCOMPARE(
        f.phone.commandReceived, commandBytes({ request, u"|请继续发送|"_s, u"|请继续发送|"_s, u"|请继续发送|"_s }));
    QVERIFY(fileTree(f.pc.path()).isEmpty());
}

void TestDownloadRun::oversizedPictureDropsTheConnection()
{
    Fixture f;
    QVERIFY(f.connect());
    f.app().phonePane().showListing(listingSection + u"/sdcard/a.jpg"_s);
    f.app().thumbnails().request(u"/sdcard/"_s);
    f.phone.sendDataBytes(frame::build(QByteArray(Thumbnails::maxThumbnailSize + 1, 'p')));
    QTRY_COMPARE(f.phone.data->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(f.pictures(), QList<QByteArray>(1));
}

void TestDownloadRun::framesWithoutASlotAreDiscarded()
{
    Fixture f;
    QVERIFY(f.connect());
    f.app().phonePane().showListing(listingSection + u"/sdcard/a.jpg|文件|/sdcard/b.jpg"_s);
    f.app().thumbnails().request(u"/sdcard/"_s);

    // Navigation leaves the folder in the middle of a run: the run ends unanswered.
    f.phone.sendDataBytes(frame::build("picture a"));
    QTRY_COMPARE(f.phone.commandTexts().size(), 2);
    QVERIFY(f.app().phonePane().goUp());
    QVERIFY(f.deliver(frame::build("picture b")));
    QVERIFY(!f.app().thumbnails().thumbnailsPending());
    QCOMPARE(f.app().thumbnails().receivedCount(), 0);
    QCOMPARE(f.pictures(), QList<QByteArray>(2));

    // No download is running: a file frame has no target.
    QVERIFY(f.deliver(frame::build("stray")));
    QCOMPARE(f.app().downloadRunState().receivedCount, 0);
    QCOMPARE(f.phone.commandTexts().size(), 3);

    // The channel still works afterwards.
    f.startDownload({ u"a.txt"_s }, {}, false);
    QVERIFY(f.deliver(frame::build("a")));
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" } }));
    QVERIFY(f.t.prompter.shown.isEmpty());
}

void TestDownloadRun::onlyThePhonesDataClientIsHeard()
{
    Fixture f;
    QVERIFY(f.connect());
    RawPeer newer(f.t.portBase);
    QVERIFY(newer.connectData());
    const QString older = f.app().link().phoneDataAddress();
    QTRY_VERIFY(f.app().link().phoneDataAddress() != older);
    f.startDownload({ u"a.txt"_s }, {}, false);

    f.phone.sendDataBytes(frame::build("from the superseded client"));
    QTest::qWait(100);
    QVERIFY(fileTree(f.pc.path()).isEmpty());
    newer.sendDataBytes(frame::build("from the phone"));
    QTRY_COMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "from the phone" } }));
}

QTEST_MAIN(TestDownloadRun)
#include "tst_download_run.moc"
