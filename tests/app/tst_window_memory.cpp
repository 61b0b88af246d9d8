// What the window remembers in set.ini's [窗口] section from one start to the next: its
// place (within the screens there are now), size and maximised state, the folder tree's
// width and each list's sort; and a section written by hand, in GBK, read as the program
// writes it. Runs on two offscreen screens side by side.
#include "TestApp.h"
#include "TestFiles.h"
#include "app/WindowMemory.h"
#include "browse/PhonePane.h"
#include "browse/RowOrder.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "wire/GbkCodec.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QRect leftScreen(0, 0, 1600, 1000);
const QRect rightScreen(1600, 0, 1280, 1024);
const QString sep = u"*目录与文件*"_s;

// A start of the program on a set.ini of its own, which may hold what an earlier start
// left in its own.
struct Start
{
    explicit Start(const QByteArray &earlierSettings = {})
    {
        if (!earlierSettings.isEmpty())
            testing::writeFile(t.folder.filePath(u"set.ini"_s), earlierSettings);
        t.start();
    }
    MainWindow &window() { return t.app->window(); }
    // The window closes as the user closes it; what it remembers is written then. The
    // bytes of set.ini afterwards.
    QByteArray close()
    {
        window().close();
        return testing::readFile(t.folder.filePath(u"set.ini"_s));
    }
    QStringList phoneRows() { return testing::phoneRows(*t.app); }

    TestApp t;
};

QString text(const QByteArray &settings)
{
    return gbk::decodeLossy(settings);
}
} // namespace

class TestWindowMemory final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeOnScreens_data();
    void placeOnScreens();
    void firstStartIsTheDesign();
    void rememberedAfterARestart();
    void sectionWrittenByHand();
};

void TestWindowMemory::placeOnScreens_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");

    const QList<QRect> both { leftScreen, rightScreen };
    QTest::newRow("where it was") << QRect(100, 100, 1000, 700) << both << QRect(100, 100, 1000, 700);
    QTest::newRow("on the second screen") << QRect(1700, 100, 1000, 700) << both << QRect(1700, 100, 1000, 700);
    QTest::newRow("its screen gone") << QRect(1700, 100, 1000, 700) << QList { leftScreen } << QRect(50, 50, 1000, 700);
    QTest::newRow("partly below the screen") << QRect(100, 600, 1000, 700) << both << QRect(100, 300, 1000, 700);
    QTest::newRow("mostly on the second screen") << QRect(1500, 100, 1000, 700) << both << QRect(1600, 100, 1000, 700);
    QTest::newRow("larger than the screen now")
        << QRect(0, 0, 2000, 1200) << QList { leftScreen } << QRect(0, 0, 1600, 1000);
    QTest::newRow("smaller than the window can be") << QRect(100, 100, 400, 300) << both << QRect(100, 100, 810, 559);
}

// Fault: a window that opens off every screen (a monitor unplugged since), hangs over a
// screen's edge, outgrows the screen or shrinks below the size its controls need.
void TestWindowMemory::placeOnScreens()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(WindowMemory::placeOnScreens(saved, screens, MainWindow::designSize), placed);
}

// Fault: a first start that is not the designed window, or a close of an untouched window
// that writes the window's place into set.ini.
void TestWindowMemory::firstStartIsTheDesign()
{
    Start first;
    QCOMPARE(first.window().pos(), MainWindow::designPosition);
    QCOMPARE(first.window().size(), MainWindow::designSize);
    QVERIFY(!first.window().isMaximized());
    const QByteArray settings = first.close();
    QVERIFY(!text(settings).contains(u"位置="_s));
    QVERIFY(!text(settings).contains(u"大小="_s));
}

// Fault: a restart forgetting the window's place on the second screen, its size, that it
// was maximised and the size to return to, the tree's width, or a list's sort (the phone's
// photos back in the phone's order after the user sorted them by name).
void TestWindowMemory::rememberedAfterARestart()
{
    QByteArray settings;
    {
        Start first;
        first.window().move(1700, 100);
        first.window().resize(1000, 700);
        first.window().pc().chooseTreeWidth(220);
        first.window().pc().list()->sortByColumn(roworder::sizeColumn, Qt::DescendingOrder);
        first.window().phone().list()->sortByColumn(roworder::nameColumn, Qt::AscendingOrder);
        settings = first.close();
    }
    QByteArray again;
    {
        Start second(settings);
        QCOMPARE(second.window().pos(), QPoint(1700, 100));
        QCOMPARE(second.window().size(), QSize(1000, 700));
        QCOMPARE(second.window().pc().folderTree()->width(), 220);
        const QHeaderView *pcHeader = second.window().pc().list()->header();
        QCOMPARE(pcHeader->sortIndicatorSection(), int(roworder::sizeColumn));
        QCOMPARE(pcHeader->sortIndicatorOrder(), Qt::DescendingOrder);
        second.t.app->phonePane().showListing(u"/sdcard/DCIM/Camera"_s + sep
            + u"/sdcard/DCIM/IMG_10.jpg|文件|/sdcard/DCIM/IMG_9.jpg|文件|/sdcard/DCIM/IMG_2.jpg"_s);
        QCOMPARE(second.phoneRows(), (QStringList { u"Camera"_s, u"IMG_2.jpg"_s, u"IMG_9.jpg"_s, u"IMG_10.jpg"_s }));
        second.window().showMaximized();
        QTRY_VERIFY(second.window().isMaximized());
        again = second.close();
    }
    QVERIFY(text(again).contains(u"\r\n最大化=1\r\n"_s));
    Start third(again);
    QTRY_VERIFY(third.window().isMaximized());
    QCOMPARE(third.window().normalGeometry(), QRect(1700, 100, 1000, 700));
}

// Fault: a hand-edited [窗口] (GBK, after another section, a value with a space in it)
// not read, or a place off every screen taken as it is.
void TestWindowMemory::sectionWrittenByHand()
{
    Start start(gbk::encodeLossy(
        u"[Other]\r\nKey=1\r\n[窗口]\r\n大小=1200, 800\r\n位置=5000,5000\r\n手机文件排序=名称,降序\r\n"_s));
    QCOMPARE(start.window().pos(), MainWindow::designPosition);
    QCOMPARE(start.window().size(), QSize(1200, 800));
    const QHeaderView *header = start.window().phone().list()->header();
    QCOMPARE(header->sortIndicatorSection(), int(roworder::nameColumn));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

int main(int argc, char **argv)
{
    // The default offscreen screen (800 × 800) is narrower than the window: two larger
    // screens side by side, so a place on the second one can be remembered.
    QTemporaryDir screens;
    const QString config = screens.filePath(u"screens.json"_s);
    const auto screen = [](const QString &name, const QRect &r) {
        return u"{ \"name\": \"%1\", \"x\": %2, \"y\": %3, \"width\": %4, \"height\": %5, \"logicalDpi\": 96, "
               u"\"logicalBaseDpi\": 96, \"dpr\": 1 }"_s.arg(name)
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height());
    };
    testing::writeFile(config,
        (u"{ \"screens\": [ "_s + screen(u"left"_s, leftScreen) + u", "_s + screen(u"right"_s, rightScreen) + u" ] }"_s)
            .toUtf8());
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_memory.moc"
