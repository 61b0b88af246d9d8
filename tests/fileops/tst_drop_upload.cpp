// Files dropped on the window upload at once into the phone folder shown, against a raw
// peer that records the exact bytes of both channels.
#include "AppWithPeer.h"
#include "DesktopDrop.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "session/ConnectionManager.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
// The phone page last showed /sdcard/Up/ with a folder and a file; the PC page is shown.
struct Dropping final : AppWithPeer
{
    explicit Dropping(bool connected = true)
    {
        ok = !connected || connect(true);
        t.app->phonePane().showListing(u"/sdcard/Up/DCIM*目录与文件*/sdcard/Up/old.txt"_s);
        window().setCurrentPage(MainWindow::pcPage);
    }

    // The path of a new file in pcFolder.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = pcFolder.filePath(name);
        return testing::writeFile(path, content) ? path : QString();
    }

    bool drop(const QMimeData &data) { return testing::drop(window(), data); }
    bool drop(const QStringList &paths) { return testing::dropFiles(window(), paths); }

    bool ok = false;
    QTemporaryDir pcFolder;
};

QByteArray announcement(const QString &lines)
{
    return frame::build(QByteArray::fromHex("7cb8b4d6c6b5bdcad6bbfa7c").append(gbk::encodeLossy(lines)));
}
} // namespace

class TestDropUpload final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatTheDropCursorSays_data();
    void whatTheDropCursorSays();
    void dropWhileDisconnected_data();
    void dropWhileDisconnected();
    void dropOfFiles();
    void dropDuringARunningUploadWaits();
    void rowsDraggedFromThePcList();
};

void TestDropUpload::whatTheDropCursorSays_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");

    QTest::newRow("files") << true << u"file"_s << true;
    QTest::newRow("files without a phone") << false << u"file"_s << true;
    QTest::newRow("text") << true << u"text"_s << false;
    QTest::newRow("web address") << true << u"web"_s << false;
}

// Fault: a drop the window cannot use shown as possible (or files refused), or the
// reconnect offer unreachable because the drop is refused without a phone.
void TestDropUpload::whatTheDropCursorSays()
{
    QFETCH(bool, connected);
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    Dropping d(connected);
    QVERIFY(d.ok);
    QMimeData data;
    if (kind == u"file"_s)
        data.setUrls({ QUrl::fromLocalFile(d.writeFile(u"a.txt"_s, "a")) });
    else if (kind == u"web"_s)
        data.setUrls({ QUrl(u"https://example.invalid/a.txt"_s) });
    else
        data.setText(u"a.txt"_s);
    QCOMPARE(d.drop(data), taken);
}

void TestDropUpload::dropWhileDisconnected_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// Fault: a drop without a phone uploading, announcing on No, switching the tab, or
// replacing what copy left pending.
void TestDropUpload::dropWhileDisconnected()
{
    QFETCH(bool, yes);
    Dropping d(false);
    QVERIFY(d.peer.listenForAnnouncements());
    d.writeFile(u"copied.txt"_s, "copied");
    user::copyPcFiles(d.app(), d.pcFolder.path(), { u"copied.txt"_s });
    d.t.prompter.queueYesNo(yes);
    QVERIFY(d.drop({ d.writeFile(u"a.txt"_s, "a") }));
    QCOMPARE(d.t.prompter.shown, QStringList { u"已经断开,是否重新连接?"_s });

    // An announcement of our own shows that whatever the answer sent has arrived.
    d.app().connection().sendAnnounce();
    QTRY_COMPARE(d.peer.announcements.size(), yes ? 2 : 1);
    QCOMPARE(d.window().currentPage(), int(MainWindow::pcPage));
    QCOMPARE(d.phoneRows(), (QStringList { u"DCIM"_s, u"old.txt"_s }));
    QVERIFY(!d.app().transfers().busy());
    QVERIFY(!d.app().progressWindow().isVisible());

    // With the phone back, the paste still carries out the copy.
    QVERIFY(d.connect(true));
    (void)d.requests();
    user::pasteOnPhonePage(d.app());
    QCOMPARE(d.requests(), QStringList { u"|复制到手机|18|*|/sdcard/Up/copied.txt"_s });
}

// Fault: a file announced with the wrong length or folder, rows not shown before the
// phone answers, no switch to the phone page, the frames not exact (a file holding the
// end marker, an empty file), or the phone's replies not carrying the drop on to its end.
void TestDropUpload::dropOfFiles()
{
    Dropping d;
    QVERIFY(d.ok);
    const QByteArray a = "alpha" + frame::endMarker.toByteArray();
    const QString pathA = d.writeFile(u"a.txt"_s, a);
    const QString empty = d.writeFile(u"空"_s, {});

    QVERIFY(d.drop({ pathA, empty }));
    QCOMPARE(d.window().currentPage(), int(MainWindow::phonePage));
    QCOMPARE(d.phoneRows(), (QStringList { u"DCIM"_s, u"old.txt"_s, u"a.txt"_s, u"空"_s }));
    QCOMPARE(d.app().phoneFolder().row(2).size, a.size());
    QVERIFY(!d.app().phoneFolder().index(3, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    ProgressWindow &progress = d.app().progressWindow();
    QVERIFY(progress.isVisible());
    QVERIFY(!progress.isModal());
    QCOMPARE(progress.progressText(), u"从"_s + pathA + u"\r\n到:\r\n/sdcard/Up/a.txt"_s);

    QTRY_COMPARE(d.peer.commandReceived, announcement(u"25|*|/sdcard/Up/a.txt"_s));
    QTRY_COMPARE(d.peer.dataReceived, frame::build(a));
    d.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(d.peer.dataReceived, frame::build(a) + frame::build({}));
    QCOMPARE(d.requests().last(), u"|复制到手机|12|*|/sdcard/Up/空"_s);
    d.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_VERIFY(!d.app().transfers().busy());
    QCOMPARE(d.requests().last(), u"|展开目录|/sdcard/Up/"_s);
    QVERIFY(!progress.isVisible());
    QVERIFY(d.t.prompter.shown.isEmpty());
    // A drop is no copy: a paste afterwards sends nothing.
    user::pasteOnPhonePage(d.app());
    QCOMPARE(d.requests(), QStringList {});
}

// Fault: a drop during an upload cutting the running one short or mixing its files into
// it, announced before the phone has what it was told of, or never sent.
void TestDropUpload::dropDuringARunningUploadWaits()
{
    Dropping d;
    QVERIFY(d.ok);
    const QString a = d.writeFile(u"a.txt"_s, "alpha");
    const QString b = d.writeFile(u"b.txt"_s, "beta");
    QVERIFY(d.drop({ a, b }));
    QTRY_COMPARE(d.peer.dataReceived, frame::build("alpha"));

    const QString c = d.writeFile(u"c.txt"_s, "gamma");
    QVERIFY(d.drop({ c }));
    QCOMPARE(d.phoneRows(), (QStringList { u"DCIM"_s, u"old.txt"_s, u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }));
    QCOMPARE(d.requests(), QStringList { u"|复制到手机|17|*|/sdcard/Up/a.txt"_s });
    QVERIFY2(d.app().progressWindow().note().contains(u"另有 1 项传输在等待"_s),
        qPrintable(d.app().progressWindow().note()));

    d.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(d.peer.dataReceived, frame::build("alpha") + frame::build("beta"));
    QCOMPARE(d.requests(), QStringList { u"|复制到手机|16|*|/sdcard/Up/b.txt"_s });
    d.peer.sendCommandText(u"|文件接收完毕|"_s);
    // The folder is listed again after the first drop; the second's announcement waits for
    // that answer.
    QVERIFY(d.sentLast(u"|展开目录|/sdcard/Up/"_s));
    QCOMPARE(d.requests(), QStringList { u"|展开目录|/sdcard/Up/"_s });
    d.peer.sendCommandText(QString());
    QTRY_COMPARE(d.peer.dataReceived, frame::build("alpha") + frame::build("beta") + frame::build("gamma"));
    QCOMPARE(d.requests(), QStringList { u"|复制到手机|17|*|/sdcard/Up/c.txt"_s });
    d.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_VERIFY(!d.app().transfers().busy());
    QCOMPARE(d.requests(), QStringList { u"|展开目录|/sdcard/Up/"_s });
    QCOMPARE(d.peer.dataReceived, frame::build("alpha") + frame::build("beta") + frame::build("gamma"));
    QVERIFY(d.t.prompter.shown.isEmpty());
}

// Fault: rows dragged from the PC list carrying no files, files in the order they were
// clicked rather than listed, or other files than the rows'.
void TestDropUpload::rowsDraggedFromThePcList()
{
    Dropping d;
    QVERIFY(d.ok);
    d.writeFile(u"x.txt"_s, "x");
    d.writeFile(u"y.txt"_s, "yy");
    user::openPcFolder(d.app(), d.pcFolder.path());
    QAbstractItemModel *rows = d.window().pc().list()->model();
    QCOMPARE(rows->rowCount(), 2);
    const std::unique_ptr<QMimeData> data(rows->mimeData({ rows->index(1, 0), rows->index(0, 0) }));
    QCOMPARE(data->urls(),
        (QList<QUrl> { QUrl::fromLocalFile(d.pcFolder.filePath(u"x.txt"_s)),
            QUrl::fromLocalFile(d.pcFolder.filePath(u"y.txt"_s)) }));

    d.window().setCurrentPage(MainWindow::phonePage);
    QVERIFY(d.drop(*data));
    QCOMPARE(d.requests(), QStringList { u"|复制到手机|13|*|/sdcard/Up/x.txt"_s });
    d.peer.sendCommandText(u"|文件接收完毕|"_s);
    QTRY_COMPARE(d.peer.commandTexts().last(), u"|复制到手机|14|*|/sdcard/Up/y.txt"_s);
}

QTEST_MAIN(TestDropUpload)
#include "tst_drop_upload.moc"
