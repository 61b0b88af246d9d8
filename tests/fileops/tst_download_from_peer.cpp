// Downloads end to end: the application against the phone peer on loopback, a copy and
// a cut of files whose bytes hold the end marker, written through the real receiver, and
// a thumbnail run over the rows of a real listing.
#include "AppWithPhonePeer.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/Thumbnails.h"
#include "fileops/TransferSession.h"
#include "protocol/Messages.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 20000;

using testing::readFile;
using testing::writeFile;

} // namespace

class TestDownloadFromPeer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void download_data();
    void download();
    void thumbnailRun();
};

void TestDownloadFromPeer::download_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("copy") << false;
    QTest::newRow("cut") << true;
}

// Fault: the program and the peer disagreeing on the download's requests, frames or
// deletions, so a file arrives altered or cut short (its bytes hold the end marker), a
// cut leaves a file on the phone or a copy takes one away, an existing file is not
// replaced, or the download stays pending after it went whole.
void TestDownloadFromPeer::download()
{
    QFETCH(bool, cut);

    AppWithPhonePeer both(u"peer"_s);
    const QTemporaryDir &phoneFolder = both.phoneRoot;
    const QTemporaryDir &pcFolder = both.pcFolder;
    const QStringList names = { u"a.txt"_s, u"照片.jpg"_s, u"c.bin"_s };
    const QList<QByteArray> contents = { "head" + frame::endMarker.toByteArray() + "tail",
        testing::markedContent(3 * 64 * 1024, 'p'), QByteArray() };
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY(writeFile(phoneFolder.filePath(names.at(i)), contents.at(i)));
    QVERIFY(writeFile(pcFolder.filePath(names.first()), "old"));

    QVERIFY(both.connect());
    TestApp &pc = both.t;

    // The phone's folder listed, the rows copied or cut on the phone page and pasted on
    // the PC page, as a user does; "a.txt" exists on the PC and is overwritten.
    pc.app->phonePane().goTo(u"/sdcard/"_s);
    QTRY_COMPARE_WITH_TIMEOUT(testing::phoneRowCount(*pc.app), int(names.size()), waitMs);
    if (cut)
        user::cutPhoneRows(*pc.app, names);
    else
        user::copyPhoneRows(*pc.app, names);
    user::openPcFolder(*pc.app, pcFolder.path());
    pc.prompter.queueYesNo(true);
    user::pasteOnPcPage(*pc.app);
    QCOMPARE(pc.prompter.shown,
        QStringList { QDir::toNativeSeparators(pcFolder.filePath(names.first())) + u"已存在,是否覆盖?"_s });
    pc.prompter.shown.clear();
    ProgressWindow &progress = pc.app->progressWindow();
    QVERIFY(progress.isVisible());
    // Each entry carries its listed size, so its frame is taken by its length.
    QCOMPARE(progress.bytesTotal(), contents.at(0).size() + contents.at(1).size());

    QTRY_VERIFY_WITH_TIMEOUT(!progress.isVisible(), waitMs);
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(readFile(pcFolder.filePath(names.at(i))), contents.at(i));
    QCOMPARE(QDir(pcFolder.path()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
    QVERIFY(pc.prompter.shown.isEmpty());
    // A cut leaves the phone without the files; a copy leaves them there.
    for (const QString &name : names)
        QTRY_COMPARE(QFileInfo::exists(phoneFolder.filePath(name)), !cut);
    // A cut is done with: pasting again does nothing. A copy stays: pasted again, it asks
    // about the files now on the PC (and, not answered, brings none).
    user::pasteOnPcPage(*pc.app);
    QVERIFY(!pc.app->transfers().busy());
    QCOMPARE(pc.prompter.shown.isEmpty(), cut);
}

// Fault: pictures landing in the wrong slots, a run that never ends or asks for more
// pictures than there are rows.
void TestDownloadFromPeer::thumbnailRun()
{
    AppWithPhonePeer both(u"peer"_s);
    const QTemporaryDir &phoneFolder = both.phoneRoot;
    QVERIFY(QDir(phoneFolder.path()).mkdir(u"DCIM"_s));
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(phoneFolder.filePath(u"a.jpg"_s)));
    QVERIFY(writeFile(phoneFolder.filePath(u"b.txt"_s), "not a picture"));
    QVERIFY(picture.save(phoneFolder.filePath(u"c.png"_s)));

    QVERIFY(both.connect());
    TestApp &pc = both.t;

    pc.app->link().sendCommand(msg::expandDirRequest(u"/sdcard/"));
    const PhoneFolderModel &rows = pc.app->phoneFolder();
    QTRY_COMPARE_WITH_TIMEOUT(rows.rowCount(), 4, waitMs);
    QCOMPARE(rows.folderCount(), 1);

    Thumbnails &thumbnails = pc.app->thumbnails();
    thumbnails.request(u"/sdcard/"_s);
    QVERIFY(thumbnails.thumbnailsPending());
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.thumbnailsPending(), waitMs);
    for (int row : { 1, 3 }) {
        const QImage thumbnail = rows.picture(row);
        QVERIFY(!thumbnail.isNull());
        QVERIFY(thumbnail.width() <= 160 && thumbnail.height() <= 120);
    }
    QVERIFY(rows.picture(2).isNull());
    QCOMPARE(thumbnails.receivedCount(), 0);
}

QTEST_MAIN(TestDownloadFromPeer)
#include "tst_download_from_peer.moc"
