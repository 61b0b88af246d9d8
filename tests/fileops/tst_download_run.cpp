// The data channel: which names may be written, and the download and thumbnail runs
// against a raw phone on loopback.
#include "AppWithPeer.h"
#include "RawPeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/ThumbnailPicture.h"
#include "browse/Thumbnails.h"
#include "fileops/CopyCut.h"
#include "fileops/DownloadJob.h"
#include "fileops/Paste.h"
#include "fileops/TransferSession.h"
#include "platform/SafeFileName.h"
#include "protocol/Messages.h"
#include "settings/Settings.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDirIterator>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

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

using testing::writeFile;

const bool canSeeOpenFiles = QFileInfo::exists(u"/proc/self/fd"_s);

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
        phone.answerDeletions();
        QObject::connect(&t.app->link(), &PhoneLink::dataBytesReceived, &t.app->link(),
            [this](const QByteArray &bytes) { taken += bytes.size(); });
        return phone.connectCommand() && phone.connectData() && QTest::qWaitFor([this] {
            return !app().link().phoneAddress().isEmpty() && !app().link().phoneDataAddress().isEmpty();
        }) && answerStartFolderRequest(phone);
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

    // Lists the named phone files (sizes as listed, -1 unknown) in /sdcard/, copies or
    // cuts them on the phone page and pastes them on the PC page, overwriting existing
    // targets; the request is then taken off the recorded commands. False when the
    // paste did not send the expected request.
    bool startDownload(const QStringList &names, const QList<qint64> &sizes, bool cut)
    {
        listFiles(names, sizes);
        if (!QTest::qWaitFor([&] { return app().phoneFolder().fileCount() == names.size(); }))
            return false;
        if (cut)
            user::cutPhoneRows(app(), names);
        else
            user::copyPhoneRows(app(), names);
        user::openPcFolder(app(), pc.path());
        const qsizetype shown = t.prompter.shown.size();
        for (const QString &name : names) {
            if (QFileInfo(path(name)).isSymLink() || QFileInfo::exists(path(name)))
                t.prompter.queueYesNo(true);
        }
        const QByteArray before = phone.commandReceived;
        user::pasteOnPcPage(app());
        QStringList copied;
        for (const QString &name : names)
            copied.append(u"/sdcard/"_s + name);
        // Each file is asked for on its own, the next as soon as the one before is written.
        const QString request = msg::copyToPcRequest(copied.first(1));
        const QByteArray expected = before + frame::build(gbk::encodeLossy(request));
        if (!QTest::qWaitFor([&] { return phone.commandReceived.size() >= expected.size(); })
            || phone.commandReceived != expected || !progress().isVisible())
            return false;
        // The test counts what the run sends after its request.
        phone.commandReceived = before;
        t.prompter.shown.resize(shown);
        return true;
    }

    void listFiles(const QStringList &names, const QList<qint64> &sizes, const QString &time = u"2026-01-01 00:00"_s)
    {
        QStringList files;
        QStringList sizeTexts;
        QStringList times;
        for (qsizetype i = 0; i < names.size(); ++i) {
            files.append(u"/sdcard/"_s + names.at(i));
            sizeTexts.append(sizes.value(i, -1) >= 0 ? QString::number(sizes.at(i)) : u"?"_s);
            times.append(time);
        }
        phone.sendCommandText(listingSection + files.join(u"|文件|"_s) + listingSection + sizeTexts.join(u';')
            + listingSection + times.join(u';'));
    }

    // The phone paths still waiting for a paste, as the goodbye the phone is sent when
    // the window closes names them. Ends the program's side.
    QStringList pendingOnClosing()
    {
        app().window().close();
        const QString goodbye = msg::disconnect.toString();
        if (!QTest::qWaitFor([this, &goodbye] {
                return !phone.commandTexts().isEmpty() && phone.commandTexts().constLast().startsWith(goodbye);
            }))
            return { u"(no goodbye)"_s };
        const QString paths = phone.commandTexts().constLast().mid(goodbye.size());
        return paths.isEmpty() ? QStringList {} : paths.split(msg::lineSeparator.toString());
    }

    // The phone lists rows in /sdcard/ and the user asks for the pictures of its files.
    bool listAndAskPictures(const QString &listing, int rows)
    {
        phone.sendCommandText(listing);
        if (!QTest::qWaitFor([&] { return testing::phoneRowCount(app()) == rows; }))
            return false;
        app().window().actions().thumbnails()->trigger();
        return true;
    }

    // The sizes of the pictures kept for the phone list's file rows; invalid for none.
    QList<QSize> pictures()
    {
        QList<QSize> shown;
        const PhoneFolderModel &folder = app().phoneFolder();
        for (int row = folder.folderCount(); row < folder.rowCount(); ++row)
            shown.append(folder.picture(row).isNull() ? QSize() : folder.picture(row).size());
        return shown;
    }

    // The phone's side of a run: the first frame at once, each further one when asked
    // (after the commands the program sent before the run). A cut sends two commands a
    // file: the deletion of the one that arrived, the request of the next.
    bool serve(const QList<QByteArray> &contents, qsizetype from = 0, qsizetype commandsBefore = 0, int perFile = 1)
    {
        for (qsizetype i = from; i < contents.size(); ++i) {
            phone.sendDataBytes(frame::build(contents.at(i)));
            if (i + 1 < contents.size()
                && !QTest::qWaitFor([&] { return phone.commandTexts().size() >= commandsBefore + (i + 1) * perFile; }))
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
    void askedTogetherWhenSet();
    void frameAskedBeforeAStopIsNotTheNextJobs();
    void existingFilesAreAskedAboutOnce_data();
    void existingFilesAreAskedAboutOnce();
    void listedTimeIsKept_data();
    void listedTimeIsKept();
    void hostileNamesAreNotWritten();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void cutOntoAFullDiskKeepsThePhoneFile();
    void stoppedCutIsNeverDeleted();
    void cutStoppedWithItsFileInTransitKeepsIt();
    void fileChangedAfterItsListing_data();
    void fileChangedAfterItsListing();
    void linksAtTargetsAreReplacedNotFollowed_data();
    void linksAtTargetsAreReplacedNotFollowed();
    void folderLinkInTheWayIsRefused();
    void nameWithoutGbkFormFailsAlone();
    void phoneLeavingEndsTheJob();
    void phoneLeavingBetweenFilesHoldsNothingBack_data();
    void phoneLeavingBetweenFilesHoldsNothingBack();
    void deletionsAskedOfAPhoneThatLeftAreForgotten();
    void silentPhoneShowsTheWait();
    void picturesNeverTakeAFile();
    void thumbnailRun();
    void oversizedPictureIsPassedOver();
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
    // The file systems' name limit: 255 bytes here (a Chinese character is 3 in UTF-8),
    // 255 UTF-16 units on Windows.
    QTest::newRow("name: 255 bytes") << QString(255, u'a') << false << true << true;
    QTest::newRow("name: 256 bytes") << QString(256, u'a') << false << false << false;
    QTest::newRow("name: 86 Chinese characters") << QString(86, u'长') << false << false << true;
    QTest::newRow("path: name too long") << u"/home/u/pc/"_s + QString(85, u'长') + u".txt"_s << true << false << true;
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
                                << QStringList { u"|复制到电脑|/sdcard/照片.jpg"_s, u"|复制到电脑|/sdcard/c.bin"_s }
                                << u"共3个文件,已接收:1/3\r\n\r\n<pc>/a.txt"_s;
    // A cut file leaves the phone only by request, once it is whole on the PC's disk.
    // The phone folder is listed again once the cut has ended.
    QTest::newRow("cut one") << true << QStringList { u"a.txt"_s }
                             << QStringList { u"|删除手机文件|/sdcard/a.txt"_s, u"|展开目录|/sdcard/"_s } << QString();
    QTest::newRow("cut two") << true << QStringList { u"a.txt"_s, u"照片.jpg"_s }
                             << QStringList { u"|删除手机文件|/sdcard/a.txt"_s, u"|复制到电脑|/sdcard/照片.jpg"_s,
                                    u"|删除手机文件|/sdcard/照片.jpg"_s, u"|展开目录|/sdcard/"_s }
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
    QVERIFY(f.startDownload(names, sizes, cut));

    f.phone.sendDataBytes(frame::build(contents.first()));
    if (names.size() > 1) {
        QTRY_VERIFY(!f.phone.commandTexts().isEmpty());
        QCOMPARE(f.progress().progressText(), firstProgress.replace(u"<pc>"_s, f.pc.path()));
    }
    QVERIFY(f.serve(contents, 1, 0, cut ? 2 : 1));
    QTRY_COMPARE(f.phone.commandReceived, testing::commandFrames(commands));
    QTRY_VERIFY(!f.progress().isVisible());

    FileTree expected;
    for (qsizetype i = 0; i < names.size(); ++i)
        expected.insert(names.at(i), contents.at(i));
    QCOMPARE(fileTree(f.pc.path()), expected);
    QTRY_VERIFY(!f.app().transfers().busy());
    QVERIFY(f.t.prompter.shown.isEmpty());
    // Nothing further is asked for once the run is over: a request would come from the
    // pause before asking to continue.
    QTest::qWait(2 * DownloadJob::continueDelayMs);
    QCOMPARE(f.phone.commandReceived, testing::commandFrames(commands));
    // A cut is done with; a copy stays, to be pasted elsewhere too.
    QCOMPARE(f.pendingOnClosing().isEmpty(), cut);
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
    QVERIFY(f.startDownload({ u"a.txt"_s }, { size }, false));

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
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s }, { 1000, 10 }, false));

    QVERIFY(f.deliver(startMarker + QByteArray(500, 'x')));
    if (canSeeOpenFiles)
        QCOMPARE(filesOpenIn(f.pc.path()).size(), 1);
    f.phone.data->disconnectFromHost();
    QTRY_VERIFY(filesOpenIn(f.pc.path()).isEmpty());
    QTRY_COMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "old" } }));
    QVERIFY(f.phone.commandReceived.isEmpty());
}

// Each row: whether the window closes while the second of three files is arriving or
// between the first and the second, when the second is asked for already.
void TestDownloadRun::closingTheWindowStopsACopy_data()
{
    QTest::addColumn<bool>("midFrame");
    QTest::newRow("while a file arrives") << true;
    QTest::newRow("between two files") << false;
}

void TestDownloadRun::closingTheWindowStopsACopy()
{
    QFETCH(bool, midFrame);

    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(writeFile(f.path(u"b.txt"_s), "old b"));
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }, { 1, 1000, 1 }, false));

    if (midFrame) {
        QVERIFY(f.deliver(frame::build("a")));
        QTRY_COMPARE(f.phone.commandTexts(), QStringList { u"|复制到电脑|/sdcard/b.txt"_s });
        QVERIFY(f.deliver(startMarker + QByteArray(500, 'b')));
        if (canSeeOpenFiles)
            QCOMPARE(filesOpenIn(f.pc.path()).size(), 1);
        f.progress().close();
        QVERIFY(filesOpenIn(f.pc.path()).isEmpty());
        QVERIFY(f.deliver(QByteArray(500, 'b') + endMarker));
    } else {
        // Right after the first file is taken: the second is asked for already, and its
        // frame, when it comes, is read and dropped.
        connect(
            &f.t.app->link(), &PhoneLink::dataBytesReceived, &f.progress(), [&f] { f.progress().close(); },
            Qt::SingleShotConnection);
        QVERIFY(f.deliver(frame::build("a")));
        QTRY_VERIFY(!f.app().transfers().busy());
        QVERIFY(f.deliver(frame::build(QByteArray(1000, 'b'))));
    }
    QTRY_VERIFY(!f.app().transfers().busy());
    QTest::qWait(2 * DownloadJob::continueDelayMs);

    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" }, { u"b.txt"_s, "old b" } }));
    QCOMPARE(f.phone.commandTexts(), QStringList { u"|复制到电脑|/sdcard/b.txt"_s });
    // What did not arrive stays pending: pasting again goes on with it.
    QCOMPARE(f.pendingOnClosing(), (QStringList { u"/sdcard/b.txt"_s, u"/sdcard/c.txt"_s }));
    QVERIFY(f.t.prompter.shown.isEmpty());
}

// Fault guarded: a copy stopped right after asking for its next file still gets that
// file's frame; a paste made meanwhile must not take it for its own first file.
void TestDownloadRun::frameAskedBeforeAStopIsNotTheNextJobs()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s }, { 1, 3 }, false));
    connect(
        &f.t.app->link(), &PhoneLink::dataBytesReceived, &f.progress(), [&f] { f.progress().close(); },
        Qt::SingleShotConnection);
    QVERIFY(f.deliver(frame::build("a")));
    QTRY_VERIFY(!f.app().transfers().busy());
    QTRY_COMPARE(f.phone.commandTexts(), QStringList { u"|复制到电脑|/sdcard/b.txt"_s });

    // The rest is pasted again before the frame asked for has come: it waits for it.
    user::pasteOnPcPage(f.app());
    QVERIFY(settleCommands(f.app().link(), f.phone));
    QCOMPARE(f.phone.commandTexts().size(), 1);
    QVERIFY(f.deliver(frame::build("old")));
    QTRY_COMPARE(f.phone.commandTexts().size(), 2);
    QCOMPARE(f.phone.commandTexts().last(), u"|复制到电脑|/sdcard/b.txt"_s);
    QVERIFY(f.deliver(frame::build("new")));
    QTRY_VERIFY(!f.app().transfers().busy());
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" }, { u"b.txt"_s, "new" } }));
}

// The phone's original form, for a phone that needs it (a setting): one request names
// every file, each further one follows "|请继续发送|" after a pause.
void TestDownloadRun::askedTogetherWhenSet()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.app().settings().writeSetting(Paste::transferSection, Paste::askTogetherKey, u"1"_s));
    f.listFiles({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }, { 1, 1, 1 });
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 3);
    user::copyPhoneRows(f.app(), { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });
    user::openPcFolder(f.app(), f.pc.path());
    user::pasteOnPcPage(f.app());
    QTRY_COMPARE(
        f.phone.commandTexts(), QStringList { u"|复制到电脑|/sdcard/a.txt\r\n/sdcard/b.txt\r\n/sdcard/c.txt"_s });
    QVERIFY(f.serve({ "a", "b", "c" }, 0, 1));
    QTRY_VERIFY(!f.app().transfers().busy());
    QCOMPARE(f.phone.commandTexts().mid(1), (QStringList { u"|请继续发送|"_s, u"|请继续发送|"_s }));
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" }, { u"b.txt"_s, "b" }, { u"c.txt"_s, "c" } }));
}

// Each row: the answer to the question about the whole run, the answers to the one-by-one
// questions after it, and the files asked for. a.bin and b.bin look the same as the
// phone's (size and time), c.bin differs, d.bin is new.
void TestDownloadRun::existingFilesAreAskedAboutOnce_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QList<bool>>("oneByOne");
    QTest::addColumn<QStringList>("asked");
    const QStringList all = { u"a.bin"_s, u"b.bin"_s, u"c.bin"_s, u"d.bin"_s };
    QTest::newRow("overwrite all") << 0 << QList<bool> {} << all;
    QTest::newRow("skip the same") << 1 << QList<bool> {} << QStringList { u"c.bin"_s, u"d.bin"_s };
    QTest::newRow("one by one") << 2 << QList<bool> { false, true, false } << QStringList { u"b.bin"_s, u"d.bin"_s };
    QTest::newRow("cancel") << 3 << QList<bool> {} << QStringList {};
}

void TestDownloadRun::existingFilesAreAskedAboutOnce()
{
    QFETCH(int, choice);
    QFETCH(QList<bool>, oneByOne);
    QFETCH(QStringList, asked);
    Fixture f;
    const QDateTime listed(QDate(2024, 5, 1), QTime(13, 45, 10));
    for (const QString &name : { u"a.bin"_s, u"b.bin"_s, u"c.bin"_s }) {
        QVERIFY(writeFile(f.path(name), name == u"c.bin"_s ? "other" : "old"));
        QFile file(f.path(name));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(listed, QFileDevice::FileModificationTime));
    }
    QVERIFY(f.connect());
    const QStringList names = { u"a.bin"_s, u"b.bin"_s, u"c.bin"_s, u"d.bin"_s };
    f.listFiles(names, { 3, 3, 3, 3 }, u"2024-05-01 13:45:10"_s);
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 4);
    user::copyPhoneRows(f.app(), names);
    user::openPcFolder(f.app(), f.pc.path());
    f.t.prompter.queueChoice(choice);
    for (const bool yes : oneByOne)
        f.t.prompter.queueYesNo(yes);
    user::pasteOnPcPage(f.app());
    QCOMPARE(f.t.prompter.shown.first(), u"目标位置已有 3 个同名文件,其中 2 个看来相同(大小与修改时间一样)。"_s);
    const QStringList choices = { u"全部覆盖"_s, u"跳过相同的文件"_s, u"逐个询问"_s, u"取消"_s };
    QCOMPARE(f.t.prompter.choicesShown, QList<QStringList> { choices });
    QCOMPARE(f.t.prompter.shown.size(), 1 + oneByOne.size());

    QStringList requested;
    while (requested.size() < asked.size()) {
        QTRY_COMPARE(f.phone.commandTexts().size(), requested.size() + 1);
        requested.append(msg::phoneName(f.phone.commandTexts().last()));
        f.phone.sendDataBytes(frame::build("new"));
    }
    QTRY_VERIFY(!f.app().transfers().busy());
    QCOMPARE(requested, asked);
    QCOMPARE(f.phone.commandTexts().size(), asked.size());
}

// Each row: the time the listing gives, and the modification time the file gets (none:
// left as written, now).
void TestDownloadRun::listedTimeIsKept_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QDateTime>("kept");
    QTest::newRow("seconds") << u"2024-05-01 13:45:10"_s << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10));
    QTest::newRow("minutes") << u"2024-05-01 13:45"_s << QDateTime(QDate(2024, 5, 1), QTime(13, 45));
    QTest::newRow("slashes") << u"2019/12/31 23:59:59"_s << QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59));
    QTest::newRow("not a time") << u"昨天"_s << QDateTime();
    QTest::newRow("no such day") << u"2024-02-30 10:00"_s << QDateTime();
}

void TestDownloadRun::listedTimeIsKept()
{
    QFETCH(QString, listed);
    QFETCH(QDateTime, kept);
    Fixture f;
    QVERIFY(f.connect());
    f.listFiles({ u"a.jpg"_s }, { 3 }, listed);
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 1);
    user::copyPhoneRows(f.app(), { u"a.jpg"_s });
    user::openPcFolder(f.app(), f.pc.path());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    user::pasteOnPcPage(f.app());
    QTRY_COMPARE(f.phone.commandTexts().size(), 1);
    QVERIFY(f.deliver(frame::build("jpg")));
    QTRY_VERIFY(!f.app().transfers().busy());
    const QDateTime modified = QFileInfo(f.path(u"a.jpg"_s)).lastModified();
    if (kept.isValid())
        QCOMPARE(modified, kept);
    else
        QVERIFY2(modified >= before, qPrintable(modified.toString()));
}

// Targets made from hostile phone names, or longer than the file system takes, are not
// asked for and write nothing anywhere (before, a name over 255 bytes was asked for and
// reported as "No such file or directory"), while the plain names around them are written
// and the run goes on to its end.
void TestDownloadRun::hostileNamesAreNotWritten()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(writeFile(f.path(u"victim.txt"_s), "old"));
    const QString tooLong = QString(86, u'长') + u".txt"_s;
    const QStringList names = { u"first.txt"_s, u"a\\b"_s, u"x\u0001y"_s, tooLong, u"last.txt"_s };
    const FileTree before = fileTree(f.pc.path());
    QVERIFY(f.startDownload(names, {}, false));

    const QList<QByteArray> contents { "first", "last" };
    QVERIFY(f.serve(contents));
    QTRY_VERIFY(!f.progress().isVisible());

    FileTree expected = before;
    expected.insert(u"first.txt"_s, contents.first());
    expected.insert(u"last.txt"_s, contents.last());
    QTRY_COMPARE(f.t.prompter.shown.size(), 1);
    QCOMPARE(fileTree(f.pc.path()), expected);
    QCOMPARE(f.phone.commandTexts(), QStringList { msg::copyToPcRequest({ u"/sdcard/last.txt"_s }) });
    const QString notice = f.t.prompter.shown.first();
    QVERIFY(notice.startsWith(u"以下文件没有保存到电脑:"_s));
    for (qsizetype i = 1; i + 2 < names.size(); ++i)
        QVERIFY2(notice.contains(f.path(names.at(i)) + u" (文件名"_s), qPrintable(notice));
    QVERIFY2(notice.contains(f.path(tooLong) + u" (名称太长)"_s), qPrintable(notice));
    QVERIFY(!notice.contains(u"first.txt"_s));
}

// Each row: copy or cut of three files whose second cannot be written (a folder holds
// its name), the commands the phone receives, and the files left pending.
void TestDownloadRun::unwritableFileIsReported_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("pending");

    // Both go on: nothing the PC could not write is ever deleted from the phone. The copy
    // stays whole, to be pasted elsewhere.
    QTest::newRow("copy") << false << QStringList { u"|复制到电脑|/sdcard/b.txt"_s, u"|复制到电脑|/sdcard/c.txt"_s }
                          << QStringList { u"/sdcard/a.txt"_s, u"/sdcard/b.txt"_s, u"/sdcard/c.txt"_s };
    QTest::newRow("cut") << true
                         << QStringList { u"|删除手机文件|/sdcard/a.txt"_s, u"|复制到电脑|/sdcard/b.txt"_s,
                                u"|复制到电脑|/sdcard/c.txt"_s, u"|删除手机文件|/sdcard/c.txt"_s,
                                u"|展开目录|/sdcard/"_s }
                         << QStringList { u"/sdcard/b.txt"_s };
}

void TestDownloadRun::unwritableFileIsReported()
{
    QFETCH(bool, cut);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, pending);

    Fixture f;
    QVERIFY(QDir(f.pc.path()).mkpath(u"b.txt/inside"_s));
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }, {}, cut));
    for (const QByteArray &content : { QByteArray("a"), QByteArray("b"), QByteArray("c") }) {
        const qsizetype before = f.phone.commandTexts().size();
        f.phone.sendDataBytes(frame::build(content));
        if (content != "c")
            QTRY_VERIFY(f.phone.commandTexts().size() > before + (cut && content == "a" ? 1 : 0));
    }
    QTRY_VERIFY(!f.app().transfers().busy());
    QTest::qWait(2 * DownloadJob::continueDelayMs);

    QCOMPARE(f.phone.commandTexts(), commands);
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" }, { u"c.txt"_s, "c" } }));
    QCOMPARE(f.pendingOnClosing(), pending);
    QCOMPARE(f.t.prompter.shown.size(), 1);
    QVERIFY2(f.t.prompter.shown.first().contains(f.path(u"b.txt"_s) + u" (无法写入: "_s),
        qPrintable(f.t.prompter.shown.first()));
}

// Fault: a cut onto a disk that fills up told the phone to go on, which deleted files
// the PC never wrote. Every file whose bytes are not whole on the disk stays on the
// phone, and the failure names that file with the system's reason.
void TestDownloadRun::cutOntoAFullDiskKeepsThePhoneFile()
{
    Fixture f;
    const QString small = f.pc.path() + u"/small"_s;
    QVERIFY(QDir().mkdir(small));
    if (QProcess::execute(u"mount"_s, { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, small }) != 0)
        QSKIP("a small disk needs a tmpfs mount (root)");
    const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, { small }); });
    QVERIFY(f.connect());
    const QList<QByteArray> contents
        = { QByteArray(20 * 1024, 'a'), QByteArray(60 * 1024, 'b'), QByteArray(10 * 1024, 'c') };
    const QStringList names = { u"a.bin"_s, u"b.bin"_s, u"c.bin"_s };
    f.listFiles(names, { contents[0].size(), contents[1].size(), contents[2].size() });
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 3);
    user::cutPhoneRows(f.app(), names);
    user::openPcFolder(f.app(), small);
    // Space is checked before the paste; the disk fills up only while it runs.
    f.app().paste().setSpaceQuery([](const QString &) { return qint64(-1); });
    user::pasteOnPcPage(f.app());
    // Each file only once it is asked for, as the phone sends it.
    for (qsizetype i = 0; i < names.size(); ++i) {
        QTRY_VERIFY(f.phone.commandTexts().endsWith(msg::copyToPcRequest({ u"/sdcard/"_s + names.at(i) })));
        f.phone.sendDataBytes(frame::build(contents.at(i)));
    }
    QTRY_VERIFY(!f.app().transfers().busy());

    const QStringList commands = f.phone.commandTexts();
    QCOMPARE(commands.count(u"|删除手机文件|/sdcard/b.bin"_s), 0);
    QCOMPARE(commands.count(u"|删除手机文件|/sdcard/a.bin"_s), 1);
    // Every file the phone was told to delete is whole on the PC.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (commands.contains(u"|删除手机文件|/sdcard/"_s + names.at(i)))
            QCOMPARE(fileTree(small).value(names.at(i)), contents.at(i));
    }
    QVERIFY(!fileTree(small).contains(u"b.bin"_s));
    QCOMPARE(f.t.prompter.shown.size(), 1);
    QVERIFY2(f.t.prompter.shown.first().contains(
                 QDir(small).filePath(u"b.bin"_s) + u" (无法写入: No space left on device)"_s),
        qPrintable(f.t.prompter.shown.first()));
    QVERIFY(f.pendingOnClosing().contains(u"/sdcard/b.bin"_s));
}

// Fault: after a stopped cut, the next cut of another file made the phone delete the
// stopped one. The phone is never told anything that deletes a file implicitly.
void TestDownloadRun::stoppedCutIsNeverDeleted()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"s.bin"_s, u"t.bin"_s }, { 4, 1000 }, true));
    QVERIFY(f.deliver(frame::build("sss1")));
    QTRY_COMPARE(
        f.phone.commandTexts(), (QStringList { u"|删除手机文件|/sdcard/s.bin"_s, u"|复制到电脑|/sdcard/t.bin"_s }));
    QVERIFY(f.deliver(startMarker + QByteArray(300, 't')));
    f.progress().close();
    QVERIFY(f.deliver(QByteArray(700, 't') + endMarker));
    QTRY_VERIFY(!f.app().transfers().busy());
    QTRY_VERIFY(f.phone.commandTexts().contains(u"|展开目录|/sdcard/"_s));

    // Another cut of another file.
    f.phone.commandReceived.clear();
    QVERIFY(f.startDownload({ u"u.bin"_s }, { 2 }, true));
    QVERIFY(f.deliver(frame::build("uu")));
    QTRY_VERIFY(!f.app().transfers().busy());
    QTRY_VERIFY(!f.phone.commandTexts().isEmpty());
    QCOMPARE(f.phone.commandTexts().first(), u"|删除手机文件|/sdcard/u.bin"_s);
    QVERIFY(!f.phone.commandTexts().join(QString()).contains(u"t.bin"_s));
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"s.bin"_s, "sss1" }, { u"u.bin"_s, "uu" } }));
}

// Fault: the user stopped a cut while the rest of the file in transit was already on the
// PC's socket; its frame ended before the session let go of the stopped job, which took
// the file for one that arrived and had the phone delete it, with nothing written.
void TestDownloadRun::cutStoppedWithItsFileInTransitKeepsIt()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"t.bin"_s }, { 1000 }, true));
    QVERIFY(f.deliver(startMarker + QByteArray(300, 't')));
    // The click is one event and the rest of the frame the next, in one turn of the loop.
    QMetaObject::invokeMethod(f.progress().cancelButton(), &QPushButton::click, Qt::QueuedConnection);
    f.phone.sendDataBytes(QByteArray(700, 't') + endMarker);
    QTRY_VERIFY(!f.app().transfers().busy());
    QTRY_VERIFY(f.phone.commandTexts().contains(u"|展开目录|/sdcard/"_s));

    QCOMPARE(f.phone.commandTexts().count(u"|删除手机文件|/sdcard/t.bin"_s), 0);
    QCOMPARE(fileTree(f.pc.path()), FileTree {});
    QCOMPARE(f.pendingOnClosing(), QStringList { u"/sdcard/t.bin"_s });
}

// Each row: a phone file that changed after its listing (listed size, the bytes the
// phone sends), whether it is a cut, and what the PC keeps. The next file of the run
// must land whole in its own target, and nothing may stall.
void TestDownloadRun::fileChangedAfterItsListing_data()
{
    QTest::addColumn<qint64>("listed");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("kept");

    QTest::newRow("shrank, copy") << qint64(1000) << QByteArray("short") << false << true;
    QTest::newRow("shrank, cut") << qint64(1000) << QByteArray("short") << true << true;
    QTest::newRow("vanished, cut") << qint64(1000) << QByteArray() << true << false;
    QTest::newRow("grew, cut") << qint64(3) << QByteArray("longer than listed") << true << true;
}

void TestDownloadRun::fileChangedAfterItsListing()
{
    QFETCH(qint64, listed);
    QFETCH(QByteArray, sent);
    QFETCH(bool, cut);
    QFETCH(bool, kept);

    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"s.bin"_s, u"t.bin"_s }, { listed, 4 }, cut));
    f.phone.sendDataBytes(frame::build(sent));
    QTRY_VERIFY_WITH_TIMEOUT(!f.phone.commandTexts().isEmpty(), 5000);
    f.phone.sendDataBytes(frame::build("tttt"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.app().transfers().busy(), 5000);

    FileTree expected { { u"t.bin"_s, "tttt" } };
    if (kept)
        expected.insert(u"s.bin"_s, sent);
    QCOMPARE(fileTree(f.pc.path()), expected);
    // A file that differed from its listing is never deleted from the phone.
    QCOMPARE(f.phone.commandTexts().contains(u"|删除手机文件|/sdcard/s.bin"_s), false);
    QCOMPARE(f.phone.commandTexts().contains(u"|删除手机文件|/sdcard/t.bin"_s), cut);
    QCOMPARE(f.t.prompter.shown.size(), 1);
    QVERIFY2(f.t.prompter.shown.first().contains(kept ? u"/sdcard/s.bin"_s : f.path(u"s.bin"_s)),
        qPrintable(f.t.prompter.shown.first()));
}

// Each row: what stands at the target's name. A link is an existing entry: it is asked
// about, and replacing it replaces the link; what it points to stays as it was.
void TestDownloadRun::linksAtTargetsAreReplacedNotFollowed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("cut");
    QTest::newRow("link to a file, cut") << false << true;
    QTest::newRow("link to a file, copy") << false << false;
    QTest::newRow("dangling link, cut") << true << true;
}

void TestDownloadRun::linksAtTargetsAreReplacedNotFollowed()
{
    QFETCH(bool, dangling);
    QFETCH(bool, cut);

    Fixture f;
    QTemporaryDir outside;
    const QString victim = outside.filePath(u"victim.txt"_s);
    if (!dangling)
        QVERIFY(writeFile(victim, "outside"));
    QVERIFY(QFile::link(victim, f.path(u"a.txt"_s)));
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s }, { 5 }, cut));
    QVERIFY(f.deliver(frame::build("phone")));
    QTRY_VERIFY(!f.app().transfers().busy());

    QVERIFY(!QFileInfo(f.path(u"a.txt"_s)).isSymLink());
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "phone" } }));
    if (dangling)
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(fileTree(outside.path()), (FileTree { { u"victim.txt"_s, "outside" } }));
}

// Fault: a phone folder pasted where the PC folder holds a link of that name to a folder
// outside wrote there. The link is named and nothing is written or asked for.
void TestDownloadRun::folderLinkInTheWayIsRefused()
{
    Fixture f;
    QTemporaryDir outside;
    QVERIFY(QFile::link(outside.path(), f.path(u"DL"_s)));
    QVERIFY(f.connect());
    f.phone.sendCommandText(u"/sdcard/DL"_s + listingSection + listingSection + listingSection);
    QTRY_COMPARE(f.app().phoneFolder().folderCount(), 1);
    user::cutPhoneRows(f.app(), { u"DL"_s });
    user::openPcFolder(f.app(), f.pc.path());
    const QByteArray before = f.phone.commandReceived;
    user::pasteOnPcPage(f.app());
    QTRY_COMPARE(f.phone.commandTexts().size(), 1);
    QCOMPARE(f.phone.commandTexts().last(), u"|展开目录|/sdcard/DL/"_s);
    f.phone.sendCommandText(listingSection + u"/sdcard/DL/x.txt"_s + listingSection + u"1"_s + listingSection);
    QTRY_COMPARE(f.t.prompter.shown.size(), 1);
    QCOMPARE(f.t.prompter.shown.first(),
        u"以下文件夹是链接,不会写入其中,没有复制任何文件:\n"_s + QDir::toNativeSeparators(f.path(u"DL"_s)));
    QVERIFY(settleCommands(f.app().link(), f.phone));
    QCOMPARE(f.phone.commandTexts().size(), 1);
    QVERIFY(QDir(outside.path()).isEmpty());
    QCOMPARE(f.pendingOnClosing(), QStringList { u"/sdcard/DL"_s });
}

// Fault: a row whose name the phone sent in bytes that are not GBK was copied, and the
// paste opened a window that waited forever. The file fails alone, named.
void TestDownloadRun::nameWithoutGbkFormFailsAlone()
{
    Fixture f;
    QVERIFY(f.connect());
    const QByteArray listing = gbk::encodeLossy(listingSection) + "/sdcard/bad\xff.txt"
        + gbk::encodeLossy(QString(u"|文件|/sdcard/good.txt"_s + listingSection + u"3;4"_s + listingSection));
    f.phone.sendCommandBytes(frame::build(listing));
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 2);
    QTreeView *list = f.app().window().phone().list();
    list->selectAll();
    f.app().copyCut().copyPhoneSelection();
    user::openPcFolder(f.app(), f.pc.path());
    user::pasteOnPcPage(f.app());
    QTRY_COMPARE(f.phone.commandTexts(), QStringList { u"|复制到电脑|/sdcard/good.txt"_s });
    QVERIFY(f.deliver(frame::build("good")));
    QTRY_VERIFY(!f.app().transfers().busy());
    QVERIFY(!f.progress().isVisible());
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"good.txt"_s, "good" } }));
    QCOMPARE(f.t.prompter.shown.size(), 1);
    QVERIFY2(f.t.prompter.shown.first().contains(u"(名字无法发送给手机)"_s), qPrintable(f.t.prompter.shown.first()));
}

// Fault: a phone that left mid-transfer froze the window for good. The job ends at once,
// the window closes, a summary says what arrived and what did not, and the rest stays
// pending for the next paste.
void TestDownloadRun::phoneLeavingEndsTheJob()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }, { 1, 1000, 1 }, false));
    QVERIFY(f.deliver(frame::build("a")));
    QTRY_COMPARE(f.phone.commandTexts().size(), 1);
    QVERIFY(f.deliver(startMarker + QByteArray(10, 'b')));
    f.phone.command->disconnectFromHost();
    f.phone.data->disconnectFromHost();
    QTRY_VERIFY(!f.app().transfers().busy());
    QVERIFY(!f.progress().isVisible());
    QTRY_COMPARE(f.t.prompter.shown.size(), 1);
    QCOMPARE(f.t.prompter.shown.first(),
        u"手机已断开。\n已收到 1 个文件,共 3 个。\n以下文件没有收到,仍在手机上:\n/sdcard/b.txt\n/sdcard/c.txt"_s);
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" } }));

    // The phone back, a paste goes on with the rest.
    RawPeer back(f.t.portBase);
    QVERIFY(back.connectCommand());
    QVERIFY(back.connectData());
    QTRY_VERIFY(!f.app().link().phoneDataAddress().isEmpty());
    // The folder shown is asked for again; the paste's request goes out once it is answered.
    QVERIFY(answerListingRequest(back, u"/sdcard/"_s));
    user::pasteOnPcPage(f.app());
    QTRY_VERIFY(back.commandTexts().contains(msg::copyToPcRequest({ u"/sdcard/b.txt"_s })));
    back.sendDataBytes(frame::build("b"));
    QTRY_VERIFY(back.commandTexts().contains(msg::copyToPcRequest({ u"/sdcard/c.txt"_s })));
}

// Each row: a copy whose phone leaves once the next file was asked for, or a cut whose
// phone is found gone as the deletion of the file that arrived goes out. The download
// went on to ask for its next file, so the session waited for a frame from a phone that
// had left, and every later transfer waited with it until that wait gave up.
void TestDownloadRun::phoneLeavingBetweenFilesHoldsNothingBack_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("copy, left after the next request") << false;
    QTest::newRow("cut, gone at the deletion") << true;
}

void TestDownloadRun::phoneLeavingBetweenFilesHoldsNothingBack()
{
    QFETCH(bool, cut);

    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s }, { 1, 1 }, cut));
    if (cut) {
        // The phone's command channel is gone by the time the file's end is read.
        QObject::connect(
            &f.app().transfers(), &TransferSession::bytesMoved, &f.app(), [&f] { f.phone.command->abort(); },
            Qt::SingleShotConnection);
        f.phone.sendDataBytes(frame::build("a"));
    } else {
        QVERIFY(f.deliver(frame::build("a")));
        QTRY_COMPARE(f.phone.commandTexts(), QStringList { u"|复制到电脑|/sdcard/b.txt"_s });
        f.phone.command->disconnectFromHost();
    }
    f.phone.data->disconnectFromHost();
    QTRY_VERIFY(!f.app().transfers().busy());

    QVERIFY(f.phone.connectCommand() && f.phone.connectData());
    QTRY_VERIFY(!f.app().link().phoneAddress().isEmpty() && !f.app().link().phoneDataAddress().isEmpty());
    f.listFiles({ u"c.txt"_s }, { 1 });
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 1);
    user::copyPhoneRows(f.app(), { u"c.txt"_s });
    user::openPcFolder(f.app(), f.pc.path());
    user::pasteOnPcPage(f.app());
    QTRY_VERIFY(f.phone.commandTexts().contains(u"|复制到电脑|/sdcard/c.txt"_s));
    QVERIFY(f.deliver(frame::build("c")));
    QTRY_VERIFY(!f.app().transfers().busy());
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "a" }, { u"c.txt"_s, "c" } }));
}

// Fault: a cut ended by the phone leaving still counted the deletion the phone had not
// answered, so the next phone's first answer to a deletion was swallowed and its folder
// not listed again.
void TestDownloadRun::deletionsAskedOfAPhoneThatLeftAreForgotten()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s, u"b.txt"_s }, { 1, 1000 }, true));
    QVERIFY(f.deliver(frame::build("a")));
    QTRY_COMPARE(
        f.phone.commandTexts(), (QStringList { u"|删除手机文件|/sdcard/a.txt"_s, u"|复制到电脑|/sdcard/b.txt"_s }));
    QVERIFY(f.deliver(startMarker + QByteArray(10, 'b')));
    f.phone.command->disconnectFromHost();
    f.phone.data->disconnectFromHost();
    QTRY_VERIFY(!f.app().transfers().busy());

    QVERIFY(f.phone.connectCommand() && f.phone.connectData());
    QTRY_VERIFY(!f.app().link().phoneAddress().isEmpty() && !f.app().link().phoneDataAddress().isEmpty());
    f.listFiles({ u"b.txt"_s }, { 1000 });
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 1);
    f.phone.commandReceived.clear();
    f.phone.sendCommandText(u"|删除文件成功|"_s);
    QTRY_COMPARE(f.phone.commandTexts(), QStringList { u"|展开目录|/sdcard/"_s });
}

// A phone that stays connected and sends nothing: the window says how long it waited,
// and cancel still ends the job.
void TestDownloadRun::silentPhoneShowsTheWait()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.startDownload({ u"a.txt"_s }, { 1 }, false));
    QTRY_VERIFY_WITH_TIMEOUT(f.progress().note().startsWith(u"已等待手机"_s), TransferSession::quietNoticeMs + 3000);
    f.progress().cancelButton()->click();
    QTRY_VERIFY(!f.app().transfers().busy());
    QVERIFY(fileTree(f.pc.path()).isEmpty());
}

// Pictures and files share the data channel. A download that starts while a picture is
// owed waits for it, so the picture is not taken for a file; thumbnails are not asked for
// while a transfer runs, and the missing ones are asked for again once it is over.
void TestDownloadRun::picturesNeverTakeAFile()
{
    Fixture f;
    QVERIFY(f.connect());
    f.listFiles({ u"a.jpg"_s, u"b.jpg"_s }, { 4, 4 });
    QTRY_COMPARE(f.app().phoneFolder().fileCount(), 2);
    f.app().window().actions().thumbnails()->trigger();
    QTRY_COMPARE(f.phone.commandTexts().size(), 1);
    user::copyPhoneRows(f.app(), { u"a.jpg"_s, u"b.jpg"_s });
    user::openPcFolder(f.app(), f.pc.path());
    user::pasteOnPcPage(f.app());
    f.app().window().actions().thumbnails()->trigger();
    QCOMPARE(f.t.prompter.shown, QStringList { u"正在传输文件,请等传输结束后再取缩略图。"_s });
    QVERIFY(settleCommands(f.app().link(), f.phone));
    QCOMPARE(f.phone.commandTexts().size(), 1);

    f.phone.sendDataBytes(frame::build("the picture owed"));
    QTRY_COMPARE(f.phone.commandTexts().size(), 2);
    QCOMPARE(f.phone.commandTexts().last(), msg::copyToPcRequest({ u"/sdcard/a.jpg"_s }));
    QVERIFY(f.serve({ "aaaa", "bbbb" }, 0, 2));
    QTRY_VERIFY(!f.app().transfers().busy());
    QCOMPARE(fileTree(f.pc.path()), (FileTree { { u"a.jpg"_s, "aaaa" }, { u"b.jpg"_s, "bbbb" } }));
    QTRY_VERIFY(f.phone.commandTexts().last().startsWith(msg::thumbnails));
    QCOMPARE(f.pictures(), QList<QSize>(2));
}

// A run over four file rows below a folder row: the first three pictures are answered,
// the fourth ends the run.
void TestDownloadRun::thumbnailRun()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.listAndAskPictures(u"/sdcard/DCIM"_s + listingSection
            + u"/sdcard/a.jpg|文件|/sdcard/b.txt|文件|/sdcard/c.png|文件|/sdcard/d.bmp"_s,
        5));

    const QList<QByteArray> pictures
        = { testing::pngPicture({ 30, 20 }), msg::noThumbnail.toByteArray(), testing::pngPicture({ 20, 30 }), {} };
    QVERIFY(f.serve(pictures, 0, 1));
    QTRY_VERIFY(!f.app().thumbnails().thumbnailsPending());
    QCOMPARE(f.pictures(), (QList<QSize> { { 30, 20 }, {}, { 20, 30 }, {} }));
    QCOMPARE(f.app().thumbnails().receivedCount(), 0);
    QVERIFY(settleCommands(f.app().link(), f.phone));
    const QString request
        = msg::thumbnailRequest({ u"/sdcard/a.jpg"_s, u"非图片"_s, u"/sdcard/c.png"_s, u"/sdcard/d.bmp"_s });
    QCOMPARE(f.phone.commandReceived,
        testing::commandFrames({ request, u"|请继续发送|"_s, u"|请继续发送|"_s, u"|请继续发送|"_s }));
    QVERIFY(fileTree(f.pc.path()).isEmpty());
}

// Fault: a frame larger than any thumbnail kept whole (before: 100 rows of 31 MiB pictures
// kept 3,151 MiB), or taking the data channel down with it. After: it is read past, its row
// gets no picture and the run goes on; a large picture is kept only at the size shown.
void TestDownloadRun::oversizedPictureIsPassedOver()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.listAndAskPictures(listingSection + u"/sdcard/a.jpg|文件|/sdcard/b.jpg|文件|/sdcard/c.png"_s, 3));
    QVERIFY(f.serve({ QByteArray(thumbnailPicture::maxFrameSize + 1, 'p'), testing::pngPicture({ 2000, 500 }),
                        testing::pngPicture({ 50, 40 }) },
        0, 1));
    QTRY_VERIFY(!f.app().thumbnails().thumbnailsPending());
    QCOMPARE(f.phone.data->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(f.pictures(), (QList<QSize> { {}, { 160, 40 }, { 50, 40 } }));
    QVERIFY(f.app().phoneFolder().pictureFetched(f.app().phoneFolder().listedFile(0)));
}

void TestDownloadRun::framesWithoutASlotAreDiscarded()
{
    Fixture f;
    QVERIFY(f.connect());
    QVERIFY(f.listAndAskPictures(listingSection + u"/sdcard/a.jpg|文件|/sdcard/b.jpg"_s, 2));

    // Navigation leaves the folder in the middle of a run: the run ends unanswered.
    f.phone.sendDataBytes(frame::build("picture a"));
    QTRY_COMPARE(f.phone.commandTexts().size(), 2);
    QVERIFY(f.app().phonePane().goUp());
    QVERIFY(f.deliver(frame::build("picture b")));
    QVERIFY(!f.app().thumbnails().thumbnailsPending());
    QCOMPARE(f.app().thumbnails().receivedCount(), 0);
    QCOMPARE(f.pictures(), QList<QSize>(2));

    // No download is running: a file frame has no target.
    QVERIFY(f.deliver(frame::build("stray")));
    QVERIFY(fileTree(f.pc.path()).isEmpty());
    QCOMPARE(f.phone.commandTexts().size(), 3);

    // The channel still works afterwards.
    QVERIFY(f.startDownload({ u"a.txt"_s }, {}, false));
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
    QVERIFY(f.startDownload({ u"a.txt"_s }, {}, false));

    QVERIFY(f.deliver(frame::build("from the superseded client")));
    QVERIFY(fileTree(f.pc.path()).isEmpty());
    newer.sendDataBytes(frame::build("from the phone"));
    QTRY_COMPARE(fileTree(f.pc.path()), (FileTree { { u"a.txt"_s, "from the phone" } }));
}

QTEST_MAIN(TestDownloadRun)
#include "tst_download_run.moc"
