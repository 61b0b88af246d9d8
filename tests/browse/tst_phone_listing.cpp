// Directory listings from the phone filling the phone page: rows, icons, the path box,
// the file details and the phone's name line. Listings arrive through a raw peer.
#include "AppWithPeer.h"
#include "TestFiles.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "platform/FileTypeIcons.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString sep = u"*目录与文件*"_s;

// Listings sent by the peer, and the rows they leave in the phone list.
struct Phone final : AppWithPeer
{
    // Sends a listing and waits until it has been shown.
    bool list(const QString &text)
    {
        QSignalSpy shown(app().window().phone().list()->model(), &QAbstractItemModel::modelReset);
        peer.sendCommandText(text);
        return shown.wait();
    }

    // Each row's caption, a folder's followed by "/".
    QStringList rows()
    {
        QStringList captions;
        const PhoneFolderModel &model = app().phoneFolder();
        for (int row = 0; row < model.rowCount(); ++row)
            captions.append(model.row(row).name + (model.isFolderRow(row) ? u"/"_s : QString()));
        return captions;
    }

    // Each file row's size and time, "size@time"; -1 for an unknown size.
    QStringList details()
    {
        QStringList values;
        const PhoneFolderModel &model = app().phoneFolder();
        for (int row = model.folderCount(); row < model.rowCount(); ++row)
            values.append(QString::number(model.row(row).size) + u'@' + model.row(row).time);
        return values;
    }

    QImage iconOf(int row)
    {
        const QModelIndex index = app().phoneFolder().index(row, 0);
        return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    }
};

QImage picture(const QIcon &icon)
{
    return icon.pixmap(16).toImage();
}
} // namespace

class TestPhoneListing final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsKeepTheirOwnSizes_data();
    void rowsKeepTheirOwnSizes();
    void fiveSections();
    void rowsAndPathBox_data();
    void rowsAndPathBox();
    void missingSectionsKeepTheOldValues();
    void sameListingTwiceShowsEachRowOnce();
    void namesThatAreNotGbkAreShownAndRefused();
};

// Fault: folder and file rows mixed up, wrong icons, details or phone key not taken,
// the owner's name not read from the settings file, the busy pointer left on.
void TestPhoneListing::rowsKeepTheirOwnSizes_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("sizes");
    // Each file row as "name size time".
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("aligned") << u"/s/a|文件|/s/b"_s << u"1;2"_s << QStringList { u"a 1 t0"_s, u"b 2 t1"_s };
    QTest::newRow("inner empty piece") << u"/s/a|文件||文件|/s/c"_s << u"1;9;3"_s
                                       << QStringList { u"a 1 t0"_s, u"c 3 t2"_s };
    QTest::newRow("trailing empty piece") << u"/s/a|文件|"_s << u"1;"_s << QStringList { u"a 1 t0"_s };
    QTest::newRow("size not a number") << u"/s/a|文件|/s/b"_s << u"x;2"_s << QStringList { u"a -1 t0"_s, u"b 2 t1"_s };
    QTest::newRow("sizes missing") << u"/s/a|文件|/s/b"_s << u"1"_s << QStringList { u"a 1 t0"_s, u"b -1 t1"_s };
    QTest::newRow("negative size") << u"/s/a"_s << u"-5"_s << QStringList { u"a -1 t0"_s };
}

// Fault: pieces left empty by a doubled separator dropped from the rows but not from the
// sizes, so a row shows (and a download is framed by) another file's size.
void TestPhoneListing::rowsKeepTheirOwnSizes()
{
    QFETCH(QString, files);
    QFETCH(QString, sizes);
    QFETCH(QStringList, rows);
    msg::DirectoryListing listing;
    listing.files = files.split(u"|文件|"_s);
    const QStringList sizeTexts = sizes.split(u';');
    const QStringList times = { u"t0"_s, u"t1"_s, u"t2"_s };
    const PhoneFolderContent content = phoneFolderContent(listing, listedSizes(sizeTexts), times);
    QStringList shown;
    for (const PhoneRow &row : content.rows)
        shown.append(row.name + u' ' + QString::number(row.size) + u' ' + row.time);
    QCOMPARE(shown, rows);
}

void TestPhoneListing::fiveSections()
{
    Phone p;
    QVERIFY(p.connect());
    QVERIFY(p.t.app->settings().writeSetting(u"手机登记", u"手机X1", u"李四"));
    QVERIFY(p.t.app->settings().writeSetting(u"手机登记", u"手机Y2", u"张三"));
    QVERIFY(p.openPhoneFolder(u"/somewhere/else/"_s));
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QVERIFY(p.list(u"/sdcard/DCIM|/sdcard/Music"_s + sep + u"/sdcard/a.txt|文件|/sdcard/setup.exe"_s + sep + u"5;70"_s
        + sep + u"2024-01-02 03:04;2024-05-06 07:08"_s + sep + u"X1"_s));
    QCOMPARE(p.rows(), (QStringList { u"DCIM/"_s, u"Music/"_s, u"a.txt"_s, u"setup.exe"_s }));
    QCOMPARE(p.app().phoneFolder().folderCount(), 2);
    QCOMPARE(p.window().phone().pathBox()->text(), u"/sdcard/"_s);
    QCOMPARE(p.details(), (QStringList { u"5@2024-01-02 03:04"_s, u"70@2024-05-06 07:08"_s }));
    // The fifth section names the phone: its owner, recorded under "手机" + it, is shown.
    QCOMPARE(p.window().topBar().connectionHint()->text(), u"当前连接手机:李四"_s);
    QVERIFY(!QApplication::overrideCursor());

    FileTypeIcons icons;
    QCOMPARE(p.iconOf(0), picture(icons.folder()));
    QCOMPARE(p.iconOf(1), picture(icons.folder()));
    QCOMPARE(p.iconOf(2), picture(icons.forFileName(u"a.txt"_s)));
    QCOMPARE(p.iconOf(3), picture(icons.program()));
    QVERIFY(picture(icons.folder()) != picture(icons.program()));
    QVERIFY(picture(icons.folder()) != picture(icons.document()));

    // Another phone: its own key and its recorded owner.
    QVERIFY(p.list(u"/sdcard/DCIM"_s + sep + sep + sep + sep + u"Y2"_s));
    QCOMPARE(p.window().topBar().connectionHint()->text(), u"当前连接手机:张三"_s);
}

void TestPhoneListing::rowsAndPathBox_data()
{
    QTest::addColumn<QString>("listedBefore");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("boxAfter");

    QTest::newRow("empty folder keeps the requested path")
        << u"/sdcard/"_s << u"/sdcard/Empty/"_s << QString(sep + sep + sep + sep + u"X1"_s) << QStringList()
        << u"/sdcard/Empty/"_s;
    QTest::newRow("empty folder without a request keeps the box")
        << u"/sdcard/Empty/"_s << QString() << QString(sep + sep + sep + sep + u"X1"_s) << QStringList()
        << u"/sdcard/Empty/"_s;
    // An earlier answer arriving after a newer request: its rows keep their own folder.
    QTest::newRow("listing of another folder than asked for")
        << u"/sdcard/"_s << u"/sdcard/DCIM/"_s << u"/sdcard/Music/m"_s << QStringList { u"m/"_s }
        << u"/sdcard/Music/"_s;
    QTest::newRow("first file's folder wins over the folders'")
        << u"/"_s << QString() << QString(u"/a/b/x"_s + sep + u"/a/c/f.txt|文件|/a/d/g.txt"_s)
        << QStringList { u"x/"_s, u"f.txt"_s, u"g.txt"_s } << u"/a/c/"_s;
    QTest::newRow("last folder's parent without files")
        << u"/"_s << QString() << u"/a/x|/b/y"_s << QStringList { u"x/"_s, u"y/"_s } << u"/b/"_s;
    QTest::newRow("dot-slash undone in names")
        << u"/"_s << QString() << QString(u"/sdcard/./DCIM"_s + sep + u"/sdcard/./x./a.jpg"_s)
        << QStringList { u"DCIM/"_s, u"a.jpg"_s } << u"/sdcard//x/"_s;
    QTest::newRow("empty pieces name nothing")
        << u"/"_s << QString() << QString(u"|/s/a||/s/b|"_s + sep + u"|文件|/s/c.txt|文件|"_s)
        << QStringList { u"a/"_s, u"b/"_s, u"c.txt"_s } << u"/s/"_s;
    QTest::newRow("names keep their bars and trail bytes")
        << u"/"_s << QString() << QString(u"/s/珅"_s + sep + u"/s/a|b.txt"_s) << QStringList { u"珅/"_s, u"a|b.txt"_s }
        << u"/s/"_s;
}

// Fault: the path box not following the listing (last folder, first file, the folder
// asked for when it is empty), rows shown under a folder asked for that they are not
// in, names cut at a GBK trail byte, rows from empty pieces.
void TestPhoneListing::rowsAndPathBox()
{
    QFETCH(QString, listedBefore);
    QFETCH(QString, requested);
    QFETCH(QString, listing);
    QFETCH(QStringList, rows);
    QFETCH(QString, boxAfter);
    Phone p;
    QVERIFY(p.connect());
    QVERIFY(p.openPhoneFolder(listedBefore));
    if (!requested.isEmpty())
        p.app().phonePane().goTo(requested);
    QVERIFY(p.list(listing));
    QCOMPARE(p.rows(), rows);
    QCOMPARE(p.window().phone().pathBox()->text(), boxAfter);
}

// Fault: a short listing wiping what it does not carry, or the phone key and name line
// changing without a fifth section.
void TestPhoneListing::missingSectionsKeepTheOldValues()
{
    Phone p;
    QVERIFY(p.connect());
    QVERIFY(p.list(u"/s/d"_s + sep + u"/s/a.txt"_s + sep + u"5"_s + sep + u"t1"_s + sep + u"X1"_s));
    p.window().topBar().connectionHint()->setText(u"hint"_s);

    QVERIFY(p.list(u"/s/e"_s + sep + u"/s/b.txt|文件|/s/c.txt"_s));
    QCOMPARE(p.rows(), (QStringList { u"e/"_s, u"b.txt"_s, u"c.txt"_s }));
    QCOMPARE(p.details(), (QStringList { u"5@t1"_s, u"-1@"_s }));
    QCOMPARE(p.window().topBar().connectionHint()->text(), u"hint"_s);
    // The phone's key is kept too: a favourite added now is stored under it.
    p.t.prompter.queueText(u"收藏"_s);
    p.window().phone().addFavouriteButton()->click();
    QVERIFY(testing::readFile(p.t.folder.filePath(u"set.ini"_s)).contains(gbk::encodeLossy(u"\r\n手机X1=收藏|*|/s/;")));

    QVERIFY(p.list(u"/s/e"_s + sep + u"/s/b.txt"_s + sep + u"9"_s));
    QCOMPARE(p.details(), QStringList { u"9@t1"_s });
}

// Fault: rows appended to the old ones instead of replacing them; a request that was
// answered pulling the box back on a later listing of another folder.
void TestPhoneListing::sameListingTwiceShowsEachRowOnce()
{
    Phone p;
    QVERIFY(p.connect());
    p.app().phonePane().goTo(u"/sdcard/DCIM/"_s);
    const QString listing = u"/sdcard/DCIM/a"_s + sep + u"/sdcard/DCIM/b.jpg"_s;
    QVERIFY(p.list(listing));
    QVERIFY(p.list(listing));
    QCOMPARE(p.rows(), (QStringList { u"a/"_s, u"b.jpg"_s }));
    QCOMPARE(p.window().phone().pathBox()->text(), u"/sdcard/DCIM/"_s);

    QVERIFY(p.list(u"/sdcard/Music/m"_s));
    QCOMPARE(p.window().phone().pathBox()->text(), u"/sdcard/Music/"_s);
}

// Fault: a listing with one name in bytes that are not GBK thrown away whole, so the list
// keeps the old folder while the path box names the new one; such a name sent back to
// the phone in an altered form.
void TestPhoneListing::namesThatAreNotGbkAreShownAndRefused()
{
    Phone p;
    QVERIFY(p.connect());
    p.window().setCurrentPage(MainWindow::phonePage);
    QVERIFY(p.list(u"/sdcard/old"_s));
    QSignalSpy shown(p.app().window().phone().list()->model(), &QAbstractItemModel::modelReset);
    const QByteArray listing
        = QByteArray("/sdcard/DCIM/ok|/sdcard/DCIM/caf\xE9") + gbk::encodeLossy(sep) + "/sdcard/DCIM/b.jpg";
    p.peer.sendCommandBytes(frame::build(listing));
    QVERIFY(shown.wait());
    const QStringList rows = p.rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), u"ok/"_s);
    QVERIFY(rows.at(1).startsWith(u"caf"_s) && rows.at(1).contains(QChar::ReplacementCharacter));
    QCOMPARE(rows.at(2), u"b.jpg"_s);
    QCOMPARE(p.window().phone().pathBox()->text(), u"/sdcard/DCIM/"_s);
    QVERIFY(p.app().phoneFolder().row(1).unreadable());
    QVERIFY(!p.app().phoneFolder().row(0).unreadable());

    (void)p.requests();
    QTreeView *list = p.window().phone().list();
    list->setCurrentIndex(list->model()->index(1, 0));
    p.app().phonePane().openRow();
    QCOMPARE(p.t.prompter.shown.last(), unreadableNameNotice(rows.at(1).chopped(1)));
    QCOMPARE(p.requests(), QStringList {});
}

QTEST_MAIN(TestPhoneListing)
#include "tst_phone_listing.moc"
