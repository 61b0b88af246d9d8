// Details of the phone's files: the size text, the tip over a file row, the picture
// preview and when it opens, moves and closes, the end of a thumbnail run, and a browse
// of the phone peer with thumbnails and a preview.
#include "AppWithPeer.h"
#include "PhonePeer.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/FileDetails.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "browse/PicturePreview.h"
#include "browse/PictureView.h"
#include "browse/ThumbnailPicture.h"
#include "browse/Thumbnails.h"
#include "protocol/Messages.h"
#include "settings/Settings.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/PictureWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString sep = u"*目录与文件*"_s;

// The phone page of /sdcard/: two folders, then a.jpg (a wide picture), b.png (no
// thumbnail), c.txt (not a picture) and d.jpg (bytes that are no picture).
struct Details final : AppWithPeer
{
    Details()
    {
        window().tabBar()->setCurrentIndex(MainWindow::phonePage);
        window().activateWindow();
        pane().showListing(u"/sdcard/DCIM|/sdcard/Music"_s + sep
            + u"/sdcard/a.jpg|文件|/sdcard/b.png|文件|/sdcard/c.txt|文件|/sdcard/d.jpg"_s + sep
            + u"2621440;1536;500;x"_s + sep + u"2020-01-01 10:00;t2;t3;t4"_s);
        PhoneFolderModel &folder = app().phoneFolder();
        folder.setPicture(0, thumbnailPicture::fromFrame(testing::pngPicture({ 320, 80 })));
        folder.setPicture(1, thumbnailPicture::fromFrame(msg::noThumbnail));
        folder.setPicture(3, thumbnailPicture::fromFrame("no picture at all"));
    }

    PhonePane &pane() { return app().phonePane(); }
    FileDetails &details() { return app().fileDetails(); }
    PicturePreview *preview() { return details().preview(); }
    QTreeView *list() { return window().phone().list(); }
    QPoint rowCentre(int row) { return list()->visualRect(list()->model()->index(row, 0)).center(); }
    // Rests the pointer on a row; the preview, if any, goes above it.
    QPoint hoverRow(int row, QPoint within = {})
    {
        const QPoint point = rowCentre(row) + within;
        QTest::mouseMove(list()->viewport(), point);
        return list()->viewport()->mapToGlobal(point);
    }
};

// A raw phone that knows when the program has read what it sent on the data channel.
struct RawPhone final : AppWithPeer
{
    RawPhone()
    {
        QObject::connect(&app().link(), &PhoneLink::dataBytesReceived, &app().link(),
            [this](const QByteArray &bytes) { taken += bytes.size(); });
    }

    // Sends content as one data frame and waits until the program has handled it.
    bool deliver(const QByteArray &content)
    {
        const QByteArray bytes = frame::build(content);
        const qint64 expected = taken + bytes.size();
        peer.sendDataBytes(bytes);
        return QTest::qWaitFor([&] { return taken == expected; });
    }

    qint64 taken = 0;
};

// The picture view of /sdcard/ as listing shows it, with the pictures for its files
// delivered (a frame each, in the order of the file rows), the window active.
bool showGrid(RawPhone &p, const QString &listing, const QList<QByteArray> &pictures)
{
    MainWindow &window = p.window();
    window.setCurrentPage(MainWindow::phonePage);
    window.phone().pictureViewAction()->trigger();
    window.activateWindow();
    if (!p.connect(true) || !QTest::qWaitForWindowActive(&window) || !p.openPhoneFolder(u"/sdcard/"_s, listing))
        return false;
    // As a phone does, each picture goes once the one before it is in (or the run is over).
    const PhoneFolderModel &folder = p.app().phoneFolder();
    const Thumbnails &thumbnails = p.app().thumbnails();
    for (int k = 0; k < pictures.size(); ++k) {
        if (!p.deliver(pictures.at(k)) || !QTest::qWaitFor([&] {
                return folder.pictureFetched(folder.listedFile(k)) || !thumbnails.thumbnailsPending();
            }))
            return false;
    }
    (void)p.requests();
    return QTest::qWaitFor([&p] { return !p.app().thumbnails().thumbnailsPending(); });
}

// DCIM, then a.jpg and b.jpg with pictures, and c.txt.
bool showPictureFolder(RawPhone &p)
{
    return showGrid(p,
        u"/sdcard/DCIM"_s + sep + u"/sdcard/a.jpg|文件|/sdcard/b.jpg|文件|/sdcard/c.txt"_s + sep + u"1;2;3"_s,
        { testing::pngPicture({ 400, 300 }, Qt::red), testing::pngPicture({ 300, 400 }),
            msg::noThumbnail.toByteArray() });
}

QPoint cell(const QListView *grid, int row)
{
    return grid->visualRect(grid->model()->index(row, 0)).center();
}
} // namespace

class TestFileDetails final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeTexts_data();
    void sizeTexts();
    void tipOverRows_data();
    void tipOverRows();
    void tipWithoutTimes();
    void previewOpensMovesAndCloses();
    void previewStaysOnScreen_data();
    void previewStaysOnScreen();
    void droppedConnectionEndsTheRun();
    void unreadableNameAsksNoPicture();
    void unsentRequestStartsNoRun();
    void pictureViewFetchesEachPictureOnce();
    void gridSelectionDrivesCopyAndDelete();
    void gridFillsTheWidthInThreeSizes();
    void gridOpensRows_data();
    void gridOpensRows();
    void browseAndPreviewThePhonePeer();
};

void TestFileDetails::sizeTexts_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << u"0B"_s;
    QTest::newRow("bytes") << qint64(500) << u"500B"_s;
    QTest::newRow("one kilobyte stays in bytes") << qint64(1024) << u"1024B"_s;
    QTest::newRow("just above a kilobyte") << qint64(1025) << u"1.0K"_s;
    QTest::newRow("one and a half kilobytes") << qint64(1536) << u"1.5K"_s;
    QTest::newRow("half a tenth rounds up") << qint64(1024 + 51 + 1) << u"1.1K"_s;
    QTest::newRow("just below half a tenth") << qint64(1024 + 51) << u"1.0K"_s;
    QTest::newRow("rounds up to the next whole") << qint64(2047) << u"2.0K"_s;
    QTest::newRow("one megabyte stays in kilobytes") << qint64(1048576) << u"1024.0K"_s;
    QTest::newRow("one and a half megabytes") << qint64(1572864) << u"1.5M"_s;
    QTest::newRow("two and a half megabytes") << qint64(2621440) << u"2.5M"_s;
    QTest::newRow("beyond 32 bits") << qint64(5) * 1024 * 1024 * 1024 << u"5120.0M"_s;
    QTest::newRow("largest size") << std::numeric_limits<qint64>::max() << u"8796093022208.0M"_s;
    QTest::newRow("unknown") << qint64(-1) << QString();
}

// Fault: the wrong unit at the exact limits, rounding down or through a float, a size
// beyond 32 bits wrapping.
void TestFileDetails::sizeTexts()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(sizeText(bytes), text);
}

void TestFileDetails::tipOverRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip");
    QTest::newRow("picture") << 2 << u"文件名:a.jpg\r\n大小:2.5M\r\n修改时间:2020-01-01 10:00"_s;
    QTest::newRow("kilobytes") << 3 << u"文件名:b.png\r\n大小:1.5K\r\n修改时间:t2"_s;
    QTest::newRow("bytes") << 4 << u"文件名:c.txt\r\n大小:500B\r\n修改时间:t3"_s;
    QTest::newRow("size not a number") << 5 << u"文件名:d.jpg\r\n大小:\r\n修改时间:t4"_s;
    QTest::newRow("folder row") << 1 << QString();
}

// Fault: details of the wrong file (folder rows counted as files), a folder given a
// tip, the texts not as the program writes them.
void TestFileDetails::tipOverRows()
{
    QFETCH(int, row);
    QFETCH(QString, tip);
    Details d;
    d.hoverRow(4);
    const QPoint pointer = d.hoverRow(row);
    QCOMPARE(d.details().tipText(), tip);
    QCOMPARE(d.details().lastHoverItem() != 0, row >= 2);

    // The list's own tip request, when the pointer has rested a while, keeps the tip.
    QHelpEvent rested(QEvent::ToolTip, d.list()->viewport()->mapFromGlobal(pointer), pointer);
    QApplication::sendEvent(d.list()->viewport(), &rested);
    // Past the time a hidden tip takes to fade.
    QTest::qWait(500);
    QCOMPARE(QToolTip::text(), tip);
}

// Fault: a time shown for some files when the listing lacked times for others.
void TestFileDetails::tipWithoutTimes()
{
    Details d;
    d.pane().showListing(sep + u"/sdcard/a.jpg|文件|/sdcard/b.png"_s + sep + u"1;2"_s + sep + u"only one"_s);
    d.hoverRow(0);
    QCOMPARE(d.details().tipText(), u"文件名:a.jpg\r\n大小:1B"_s);
}

// Fault: a preview for a folder, a file without a picture, or bytes that are no
// picture; a preview that does not sit above the pointer, is rebuilt within its row,
// stays open on another row, on the tab control or on another page, or does not
// come back to its row.
void TestFileDetails::previewOpensMovesAndCloses()
{
    Details d;
    QTRY_VERIFY(d.window().isActiveWindow());
    const QPoint pointer = d.hoverRow(2);
    QVERIFY(d.preview()->isVisible());
    QCOMPARE(d.preview()->pos(), pointer + PicturePreview::offsetFromPointer);
    QCOMPARE(d.preview()->size(), QSize(163, 117));
    QCOMPARE(d.preview()->pictureBox()->objectName(), u"图片框1"_s);
    QCOMPARE(d.preview()->pictureBox()->geometry(), QRect(0, 0, 168, 120));
    // 320 × 80 keeps its shape in 163 × 117.
    QCOMPARE(d.preview()->pictureBox()->pixmap().size(), QSize(163, 40));
    QCOMPARE(d.details().lastHoverItem(), 3);

    d.hoverRow(2, { 30, 1 });
    QCOMPARE(d.preview()->pos(), pointer + PicturePreview::offsetFromPointer);

    for (const int row : { 3, 4, 5, 0 }) {
        d.hoverRow(2);
        QVERIFY(d.preview()->isVisible());
        d.hoverRow(row);
        QVERIFY2(!d.preview()->isVisible(), qPrintable(QString::number(row)));
    }

    d.hoverRow(2);
    QTest::mouseMove(d.window().tabBar()->parentWidget(), { 400, 533 });
    QVERIFY(!d.preview()->isVisible());

    d.hoverRow(2);
    QVERIFY(d.preview()->isVisible());
    d.window().tabBar()->setCurrentIndex(MainWindow::pcPage);
    QVERIFY(!d.preview()->isVisible());
}

void TestFileDetails::previewStaysOnScreen_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("place");
    const QRect screen(0, 0, 1000, 800);
    QTest::newRow("room above") << QPoint(500, 400) << QPoint(498, 270);
    QTest::newRow("left edge") << QPoint(0, 400) << QPoint(0, 270);
    QTest::newRow("right edge") << QPoint(995, 400) << QPoint(1000 - 163, 270);
    QTest::newRow("top edge goes below") << QPoint(500, 50) << QPoint(498, 70);
    QTest::newRow("top and bottom") << QPoint(500, 120) << QPoint(498, 140);
}

// Fault: a preview pushed off the screen, or put under the pointer, where it would
// take the pointer from the list and close again at once.
void TestFileDetails::previewStaysOnScreen()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, place);
    const QRect screen(0, 0, 1000, 800);
    const QPoint placed = PicturePreview::placeFor(pointer, screen);
    QCOMPARE(placed, place);
    QVERIFY(screen.contains(QRect(placed, PicturePreview::windowSize)));
    QVERIFY(!QRect(placed, PicturePreview::windowSize).contains(pointer));
}

// Fault: a run left pending when the phone goes, so a later download's frames would be
// taken for pictures.
void TestFileDetails::droppedConnectionEndsTheRun()
{
    Details d;
    QVERIFY(d.connect(true));
    d.window().actions().thumbnails()->trigger();
    QVERIFY(d.app().thumbnails().thumbnailsPending());
    d.peer.command->disconnectFromHost();
    QTRY_VERIFY(!d.app().thumbnails().thumbnailsPending());
    QCOMPARE(testing::phoneRowCount(d.app()), 0);
}

// Fault: a picture named in bytes that are not GBK makes the whole request unsendable
// while the run counts as started, so the next download's file frame is taken as a
// picture; or the rows after it get the wrong pictures; or the run outlasts its rows.
void TestFileDetails::unreadableNameAsksNoPicture()
{
    RawPhone p;
    QVERIFY(p.connect(true));
    // 0xFF begins no GBK character.
    const QByteArray listing = gbk::encodeLossy(QString(sep + u"/sdcard/a.jpg|文件|/sdcard/"_s)) + '\xff'
        + gbk::encodeLossy(u".jpg|文件|/sdcard/c.png"_s);
    p.peer.sendCommandBytes(frame::build(listing));
    PhoneFolderModel &folder = p.app().phoneFolder();
    QTRY_COMPARE(folder.rowCount(), 3);
    QCOMPARE(folder.row(1).name, QChar(QChar::ReplacementCharacter) + u".jpg"_s);

    p.window().actions().thumbnails()->trigger();
    QCOMPARE(
        p.requests(), QStringList { msg::thumbnailRequest({ u"/sdcard/a.jpg"_s, u"非图片"_s, u"/sdcard/c.png"_s }) });
    const QList<QByteArray> pictures { testing::pngPicture({ 40, 30 }), msg::noThumbnail.toByteArray(),
        testing::pngPicture({ 30, 40 }) };
    for (qsizetype k = 0; k < pictures.size(); ++k) {
        QVERIFY(p.deliver(pictures.at(k)));
        // The next picture is asked for once this one is decoded; the unreadable row
        // asked for none.
        QTRY_VERIFY(k == 1 || folder.pictureFetched(folder.listedFile(int(k))));
        QCOMPARE(p.requests(), k + 1 < pictures.size() ? QStringList { u"|请继续发送|"_s } : QStringList());
        QCOMPARE(folder.picture(int(k)).size(), thumbnailPicture::fromFrame(pictures.at(k)).size());
    }
    QVERIFY(p.deliver("a file"));
    QCOMPARE(p.requests(), QStringList());
    QCOMPARE(folder.picture(0).size(), QSize(40, 30));
}

// Fault: the picture view not asking for the pictures as a folder opens, asking again for
// pictures it holds, showing no sign of the run, or not shown at the next start.
void TestFileDetails::pictureViewFetchesEachPictureOnce()
{
    RawPhone p;
    QVERIFY(p.connect(true));
    QListView *grid = p.window().phone().grid();
    p.window().phone().pictureViewAction()->trigger();
    QVERIFY(!grid->isHidden());
    QVERIFY(p.window().phone().list()->isHidden());
    const QString listing = sep + u"/sdcard/a.jpg|文件|/sdcard/b.txt|文件|/sdcard/c.png"_s + sep + u"1;2;3"_s;
    QVERIFY(p.openPhoneFolder(u"/sdcard/"_s, listing));
    QCOMPARE(
        p.requests(), QStringList { msg::thumbnailRequest({ u"/sdcard/a.jpg"_s, u"非图片"_s, u"/sdcard/c.png"_s }) });
    QCOMPARE(grid->viewport()->cursor().shape(), Qt::BusyCursor);
    PhoneFolderModel &folder = p.app().phoneFolder();
    // Each picture once it is asked for, as the phone sends them.
    const QList<QByteArray> pictures
        = { testing::pngPicture({ 400, 300 }), msg::noThumbnail.toByteArray(), testing::pngPicture({ 30, 40 }) };
    for (qsizetype k = 0; k < pictures.size(); ++k) {
        QTRY_COMPARE(p.peer.commandTexts().count(u"|请继续发送|"_s), k);
        QVERIFY(p.deliver(pictures.at(k)));
    }
    QTRY_VERIFY(!p.app().thumbnails().thumbnailsPending());
    QCOMPARE(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(folder.data(folder.index(0, 0), Qt::DecorationRole).value<QImage>().size(), QSize(160, 120));
    QCOMPARE(folder.data(folder.index(2, 0), Qt::DecorationRole).value<QImage>().size(), QSize(30, 40));

    // The same folder again, c.png changed: only its picture is asked for.
    (void)p.requests();
    QVERIFY(p.openPhoneFolder(
        u"/sdcard/"_s, sep + u"/sdcard/a.jpg|文件|/sdcard/b.txt|文件|/sdcard/c.png"_s + sep + u"1;2;4"_s));
    QCOMPARE(p.requests(), QStringList { msg::thumbnailRequest({ u"非图片"_s, u"非图片"_s, u"/sdcard/c.png"_s }) });
    QVERIFY(!folder.picture(0).isNull());
    QVERIFY(folder.picture(2).isNull());
    QCOMPARE(Settings(p.app().settings().filePath()).readSetting(PictureView::section, PictureView::viewKey),
        PictureView::shownValue.toString());
}

// Fault: the grid a view of its own whose selection copy, delete and the menu do not see:
// they act on rows the user did not pick there, or on none.
void TestFileDetails::gridSelectionDrivesCopyAndDelete()
{
    RawPhone p;
    QVERIFY(showPictureFolder(p));
    QListView *grid = p.window().phone().grid();
    QVERIFY(grid->isVisible());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(grid, 3));
    QCOMPARE(filelist::selectedRows(*p.window().phone().list()), (QList<int> { 1, 3 }));
    QVERIFY(p.window().actions().remove()->isEnabled());

    p.t.prompter.queueYesNo(true);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(p.t.prompter.informativeTexts, QStringList { u"将删除 2 项:\na.jpg\nc.txt"_s });
    QCOMPARE(p.requests(), QStringList { u"|删除手机文件|/sdcard/a.jpg\r\n/sdcard/c.txt"_s });
    // The phone answers; the folder is listed again, as it was, before anything else is asked.
    p.peer.sendCommandText(u"|删除文件成功|"_s);
    QVERIFY(p.sentLast(u"|展开目录|/sdcard/"_s));
    (void)p.requests();
    p.peer.sendCommandText(
        u"/sdcard/DCIM"_s + sep + u"/sdcard/a.jpg|文件|/sdcard/b.jpg|文件|/sdcard/c.txt"_s + sep + u"1;2;3"_s);
    QTRY_COMPARE(testing::phoneRowCount(p.app()), 4);
    QCOMPARE(p.requests(), QStringList());
    grid->selectionModel()->clearSelection();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(grid, 3));

    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTemporaryDir pc;
    user::openPcFolder(p.app(), pc.path());
    user::paste(p.app());
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/a.jpg"_s));
    QVERIFY(p.deliver("aaa"));
    QVERIFY(p.sentLast(u"|复制到电脑|/sdcard/c.txt"_s));
    QCOMPARE(testing::readFile(pc.filePath(u"a.jpg"_s)), QByteArray("aaa"));

    // The menu over the grid is the phone list's.
    user::showPhonePage(p.app());
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell(grid, 2));
    QVERIFY(p.window().actions().editMenu()->isVisible());
    QVERIFY(p.window().actions().thumbnails()->isVisible());
    p.window().actions().editMenu()->hide();
}

// Fault: a grid of a fixed width that leaves the window's new room empty, picture sizes
// that do not step or run past the sizes there are, a size forgotten, or the list's own
// modes chosen while the grid stays.
void TestFileDetails::gridFillsTheWidthInThreeSizes()
{
    RawPhone p;
    QString listing = sep;
    for (int n = 1; n <= 40; ++n)
        listing += (n > 1 ? u"|文件|"_s : QString()) + u"/sdcard/note%1.txt"_s.arg(n);
    QVERIFY(showGrid(p, listing, {}));
    QListView *grid = p.window().phone().grid();
    const auto perRow = [grid] {
        int cells = 0;
        const int top = grid->visualRect(grid->model()->index(0, 0)).top();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            cells += grid->visualRect(grid->model()->index(row, 0)).top() == top ? 1 : 0;
        return cells;
    };
    const int narrow = perRow();
    QVERIFY(narrow > 1);
    p.window().resize(p.window().size() + QSize(400, 0));
    QTRY_VERIFY(perRow() > narrow);

    const auto sizeAfter = [grid](Qt::Key key) {
        QTest::keyClick(grid, key, Qt::ControlModifier);
        return grid->iconSize();
    };
    QCOMPARE(grid->iconSize(), PhonePage::pictureSizes[PhonePage::defaultPictureSize]);
    QCOMPARE(sizeAfter(Qt::Key_Plus), PhonePage::pictureSizes[2]);
    QCOMPARE(sizeAfter(Qt::Key_Plus), PhonePage::pictureSizes[2]);
    const int large = perRow();
    QCOMPARE(sizeAfter(Qt::Key_Minus), PhonePage::pictureSizes[1]);
    QCOMPARE(sizeAfter(Qt::Key_Minus), PhonePage::pictureSizes[0]);
    QCOMPARE(sizeAfter(Qt::Key_Minus), PhonePage::pictureSizes[0]);
    QTRY_VERIFY(perRow() > large);
    QCOMPARE(Settings(p.app().settings().filePath()).readSetting(PictureView::section, PictureView::sizeKey), u"96"_s);

    p.window().actions().detailsMode()->trigger();
    QVERIFY(!grid->isVisible());
    QVERIFY(p.window().phone().list()->isVisible());
    QVERIFY(!p.window().phone().pictureViewAction()->isChecked());
}

void TestFileDetails::gridOpensRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("pictureShown"); // the window's title, empty for none
    QTest::addColumn<bool>("renaming");

    QTest::newRow("folder") << 0 << QStringList { u"|展开目录|/sdcard/DCIM"_s } << QString() << false;
    QTest::newRow("picture") << 1 << QStringList() << u"a.jpg"_s << false;
    QTest::newRow("file without a picture") << 3 << QStringList() << QString() << true;
}

// Fault: a double click on a picture that shows nothing larger than the grid, asks the
// phone for anything, or shows another row's picture; a folder not opened; another file
// not handed to rename as in the list.
void TestFileDetails::gridOpensRows()
{
    QFETCH(int, row);
    QFETCH(QStringList, requests);
    QFETCH(QString, pictureShown);
    QFETCH(bool, renaming);
    RawPhone p;
    QVERIFY(showPictureFolder(p));
    QListView *grid = p.window().phone().grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, row));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, row));
    QCOMPARE(p.requests(), requests);
    const auto *large = p.window().findChild<PictureWindow *>();
    QCOMPARE(large && large->isVisible(), !pictureShown.isEmpty());
    if (large && large->isVisible()) {
        QCOMPARE(large->windowTitle(), pictureShown);
        QCOMPARE(large->detailsLabel->text(), u"文件名:a.jpg\n大小:1B"_s);
        const QImage shown = large->pictureBox->pixmap().toImage();
        QVERIFY2(shown.width() >= PictureWindow::pictureArea.width(), qPrintable(QString::number(shown.width())));
        QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(Qt::red));
    }
    const auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QCOMPARE(editor && editor->isVisible(), renaming);
}

// Fault: a request that never reached a phone still starts a run, so the first frames
// of the phone that connects afterwards are taken as pictures.
void TestFileDetails::unsentRequestStartsNoRun()
{
    RawPhone p;
    p.app().phonePane().showListing(sep + u"/sdcard/a.jpg|文件|/sdcard/b.jpg"_s);
    p.window().actions().thumbnails()->trigger();
    QVERIFY(p.connect(true));
    QVERIFY(p.deliver("a file"));
    QCOMPARE(p.requests(), QStringList());
    QVERIFY(!p.hasPictures());
}

// Fault: the program and the phone peer disagreeing on a browse, thumbnails not
// reaching their rows, or a fetched picture not previewed.
void TestFileDetails::browseAndPreviewThePhonePeer()
{
    TestApp t;
    t.start();
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"DCIM/Camera"_s));
    for (const QString &name : { u"DCIM/one.png"_s, u"DCIM/two.jpg"_s }) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(name.contains(u"one"_s) ? Qt::red : Qt::blue);
        QVERIFY(image.save(root.filePath(name)));
    }
    PhonePeer phone(root.path(), u"PREVIEW1"_s, testing::loopbackNetwork(t.portBase));
    MainWindow &window = t.app->window();
    QTreeView *list = window.phone().list();
    window.tabBar()->setCurrentIndex(MainWindow::phonePage);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto rows = [&] {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names.append(list->model()->index(row, 0).data().toString());
        return names;
    };
    // The connection alone shows the start folder.
    QVERIFY(phone.start());
    QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList { u"DCIM"_s }), 10000);
    QCOMPARE(window.phone().pathBox()->text(), u"/sdcard/"_s);

    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList { u"Camera"_s, u"one.png"_s, u"two.jpg"_s }), 10000);
    QCOMPARE(window.phone().pathBox()->text(), u"/sdcard/DCIM/"_s);

    QTest::mousePress(list->viewport(), Qt::RightButton, {}, { 300, 300 });
    QVERIFY(window.actions().thumbnails()->isVisible());
    window.actions().editMenu()->hide();
    window.actions().thumbnails()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!t.app->thumbnails().thumbnailsPending(), 10000);

    const QPoint centre = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseMove(list->viewport(), centre);
    QVERIFY(t.app->fileDetails().preview()->isVisible());
    const QImage shown = t.app->fileDetails().preview()->pictureBox()->pixmap().toImage();
    const QColor middle = shown.pixelColor(shown.rect().center());
    QVERIFY2(middle.blue() > 200 && middle.red() < 50, qPrintable(middle.name()));
    QVERIFY(t.app->fileDetails().tipText().startsWith(u"文件名:two.jpg\r\n大小:"_s));

    window.phone().upButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList { u"DCIM"_s }), 10000);
    QVERIFY(!t.app->fileDetails().preview()->isVisible());
}

QTEST_MAIN(TestFileDetails)
#include "tst_file_details.moc"
