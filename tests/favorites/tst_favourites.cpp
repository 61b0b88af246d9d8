// Favourite phone folders and phone owner names: the stored value's entries as pure
// functions, the set.ini bytes after each operation (new and hand-written files), the
// drop-down list by mouse and keyboard, and two phone peers that must not share.
#include "AppWithPeer.h"
#include "PhonePeer.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "favorites/FavouriteEntries.h"
#include "protocol/Messages.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;
using favourites::Favourite;

namespace {

const QString sep = u"*目录与文件*"_s;
const QString nameNotGbk = u"相机😀"_s;
const QString unstorable = u"收藏的名称和目录不能含有\";\"、\"|*|\"或GBK以外的字符!"_s;
const QString notWritten = u"收藏夹无法写入set.ini!"_s;
const QString namePrompt = u"请给收藏的目录输入一个名称"_s;
const QString ownerPrompt = u"请填入当前手机主人姓名"_s;

QByteArray g(QStringView text)
{
    return gbk::encodeLossy(text);
}

// The application with a raw peer as the phone, on the phone page.
struct Favs final : AppWithPeer
{
    // listed: the start folder is answered; otherwise nothing has been listed yet.
    explicit Favs(bool listed = true)
    {
        ok = connect(false, listed);
        window().setCurrentPage(MainWindow::phonePage);
    }

    PhonePage &page() { return window().phone(); }
    QListWidget *list() { return page().favouritesList(); }
    QLabel *hint() { return window().topBar().connectionHint(); }
    QString iniPath() { return t.folder.filePath(u"set.ini"_s); }
    QByteArray ini()
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no set.ini>");
    }
    bool writeIni(const QByteArray &bytes)
    {
        QFile file(iniPath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The phone named `id` lists `folder` (ending in "/"); waits until it is shown.
    void listing(const QString &id, const QString &folder = u"/sdcard/"_s)
    {
        QSignalSpy shown(page().list()->model(), &QAbstractItemModel::modelReset);
        peer.sendCommandText(folder + u"DCIM"_s + sep + folder + u"a.jpg"_s + sep + sep + sep + id);
        QVERIFY(shown.wait());
    }
    // The user opens folder, unless it is shown, and adds it to the favourites under name.
    void add(const QString &folder, std::optional<QString> name)
    {
        if (page().pathBox()->text() != folder)
            QVERIFY(openPhoneFolder(folder));
        t.prompter.queueText(std::move(name));
        page().addFavouriteButton()->click();
    }
    void showOrHide() { page().favouritesButton()->click(); }
    QStringList items()
    {
        QStringList captions;
        for (int row = 0; row < list()->count(); ++row)
            captions.append(list()->item(row)->text());
        return captions;
    }
    QPoint itemCentre(int row) { return list()->visualItemRect(list()->item(row)).center(); }
    // Clicks the list's item row (the list shown for it): the folder it asks the phone
    // for, empty when it asks for none.
    QString opened(int row)
    {
        if (list()->isHidden())
            showOrHide();
        (void)requests();
        list()->setCurrentRow(row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(row));
        const QStringList asked = requests();
        return asked.isEmpty() ? QString() : asked.constLast().mid(msg::expandDir.size());
    }
    // Sent straight to the list: QTest moves the mouse without buttons only through the
    // platform's cursor, which the offscreen platform does not report.
    void hover(int row)
    {
        const QPoint at = itemCentre(row);
        QMouseEvent move(QEvent::MouseMove, at, list()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(list()->viewport(), &move);
    }
    void clickHint(Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(hint(), button); }
    bool dropPhone()
    {
        peer.command->disconnectFromHost();
        return QTest::qWaitFor([this] { return app().link().phoneAddress().isEmpty(); });
    }

    bool ok = true;
};

} // namespace

class TestFavourites final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseEntries_data();
    void parseEntries();
    void removeEntry_data();
    void removeEntry();
    void storable_data();
    void storable();

    void storeFollowsThePhoneKey();
    void handWrittenFileKeepsItsOtherLines();
    void addRefused_data();
    void addRefused();
    void unwritableStoreIsReported();
    void whileDisconnected();
    void openFavourite_data();
    void openFavourite();
    void menuDeletesTheHoveredItem();
    void keyboard();
    void actsOnThePhoneAskedAbout();
    void recordOwner_data();
    void recordOwner();
    void lettersCaseNameOnePhone();
    void twoPhonePeersKeptApart();
};

void TestFavourites::parseEntries_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<Favourite>>("entries");

    QTest::newRow("none") << QString() << QList<Favourite>();
    QTest::newRow("store order") << u"b|*|/b/;a|*|/a/;"_s
                                 << QList<Favourite> { { u"b"_s, u"/b/"_s }, { u"a"_s, u"/a/"_s } };
    QTest::newRow("twice the same") << u"a|*|/a/;a|*|/a/;"_s
                                    << QList<Favourite> { { u"a"_s, u"/a/"_s }, { u"a"_s, u"/a/"_s } };
    QTest::newRow("malformed pieces skipped")
        << u"no separator;a|*|/a/;x|*|y|*|z;;"_s << QList<Favourite> { { u"a"_s, u"/a/"_s } };
    QTest::newRow("last entry without ;") << u"a|*|/a/"_s << QList<Favourite> { { u"a"_s, u"/a/"_s } };
    QTest::newRow("| and * alone are plain") << u"a|b*|*|/x|y/;"_s << QList<Favourite> { { u"a|b*"_s, u"/x|y/"_s } };
    // 珅 is AB 7C in GBK: its trail byte is "|", which a byte-wise split would cut.
    QTest::newRow("gbk trail byte |") << u"珅|*|/珅/;"_s << QList<Favourite> { { u"珅"_s, u"/珅/"_s } };
}

// Fault: entries out of order, a malformed piece shown (or hiding its neighbours), a
// split on "|" or on bytes instead of "|*|" in text.
void TestFavourites::parseEntries()
{
    QFETCH(QString, value);
    QFETCH(QList<Favourite>, entries);
    QCOMPARE(favourites::parseEntries(value), entries);
}

void TestFavourites::removeEntry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kept");

    const QString a = u"a|*|/x/;"_s;
    QTest::newRow("only entry") << a << QString();
    QTest::newRow("first") << a + u"b|*|/y/;"_s << u"b|*|/y/;"_s;
    QTest::newRow("last") << u"b|*|/y/;"_s + a << u"b|*|/y/;"_s;
    QTest::newRow("every occurrence") << a + u"b|*|/y/;"_s + a + a << u"b|*|/y/;"_s;
    QTest::newRow("inside a longer name") << u"ba|*|/x/;"_s + a << u"ba|*|/x/;"_s;
    QTest::newRow("after a malformed piece") << u"junk;"_s + a + u"x|*|y|*|z;"_s << u"junk;x|*|y|*|z;"_s;
    QTest::newRow("other path") << u"a|*|/x/y/;"_s << u"a|*|/x/y/;"_s;
    QTest::newRow("without its ;") << u"a|*|/x/"_s << u"a|*|/x/"_s;
    QTest::newRow("letter case counts") << u"A|*|/x/;"_s << u"A|*|/x/;"_s;
}

// Fault: a match inside another entry cut out (leaving half an entry), only the first
// of identical entries removed, other bytes of the value changed.
void TestFavourites::removeEntry()
{
    QFETCH(QString, value);
    QFETCH(QString, kept);
    QCOMPARE(favourites::removeEntry(value, { u"a"_s, u"/x/"_s }), kept);
}

void TestFavourites::storable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");

    QTest::newRow("plain") << u"/sdcard/DCIM/"_s << true;
    QTest::newRow("| and * apart") << u"a|b*c"_s << true;
    QTest::newRow("gbk trail byte |") << u"珅"_s << true;
    QTest::newRow(";") << u"/a;b/"_s << false;
    QTest::newRow("|*|") << u"a|*|b"_s << false;
    QTest::newRow("not gbk") << nameNotGbk << false;
}

// Fault: a text stored that reads back as another entry, or a harmless one refused.
void TestFavourites::storable()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    QCOMPARE(favourites::storable(text), storable);
}

// Fault: favourites made before any listing stored under another key than eq43111644,
// a phone's favourites listed under another phone, the entry bytes off, the list left
// open after an add while visible, the new item not last.
void TestFavourites::storeFollowsThePhoneKey()
{
    Favs f;
    QVERIFY(f.ok);
    f.add(u"/sdcard/"_s, u"根目录"_s);
    QCOMPARE(f.t.prompter.inputTitles, QStringList { u"收藏目录名"_s });
    QCOMPARE(f.t.prompter.shown, QStringList { namePrompt });
    QCOMPARE(f.t.prompter.initialTexts, QStringList { QString() });
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\neq43111644=根目录|*|/sdcard/;\r\n"));
    QVERIFY(f.list()->isVisible());
    QCOMPARE(f.items(), QStringList { u"根目录"_s });

    f.add(u"/sdcard/DCIM/"_s, u"相机"_s);
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\neq43111644=根目录|*|/sdcard/;相机|*|/sdcard/DCIM/;\r\n"));
    QVERIFY(f.list()->isHidden());
    f.showOrHide();
    QCOMPARE(f.items(), (QStringList { u"根目录"_s, u"相机"_s }));
    // The first item opens the folder it was added for (the second's is shown).
    QCOMPARE(f.opened(0), u"/sdcard/"_s);
    QVERIFY(f.list()->isHidden());

    f.listing(u"X1"_s, u"/sdcard/Music/"_s);
    f.showOrHide();
    QVERIFY2(f.list()->isHidden(), "an empty list is never left open");
    f.add(f.page().pathBox()->text(), u"音乐"_s);
    QCOMPARE(f.ini(),
        g(u"[收藏手机端目录]\r\neq43111644=根目录|*|/sdcard/;相机|*|/sdcard/DCIM/;\r\n手机X1=音乐|*|/sdcard/Music/"
          u";\r\n"));
    QCOMPARE(f.items(), QStringList { u"音乐"_s });
}

// Fault: a file brought along from the old program misread (odd spacing, LF lines,
// malformed pieces) or any of its other lines disturbed by a list, a delete or an add;
// a delete that takes the entry "ba" with "a" or keeps one of two identical entries.
void TestFavourites::handWrittenFileKeepsItsOtherLines()
{
    Favs f;
    QVERIFY(f.ok);
    const QByteArray head = g(u"; 收藏 written by hand\r\n"
                              "[手机登记]\r\n"
                              "手机X1 = 张三\r\n"
                              "\r\n"
                              "[ 收藏手机端目录 ]\n"
                              "eq43111644=z|*|/z/;\n");
    const QByteArray tail = g(u"other=keep\n"
                              "\r\n"
                              "[手机端下载地址]\r\n"
                              "V7.0=http://example.invalid/a.apk\r\n");
    const QByteArray favourites = g(u"  手机X1  =  a|*|/a/;坏;b|*|/b/|*|c;ba|*|/a/;a|*|/a/;\n");
    QVERIFY(f.writeIni(head + favourites + tail));

    f.listing(u"X1"_s);
    QCOMPARE(f.hint()->text(), u"当前连接手机:张三"_s);
    f.showOrHide();
    QCOMPARE(f.items(), (QStringList { u"a"_s, u"ba"_s, u"a"_s }));
    QCOMPARE(f.ini(), head + favourites + tail);

    f.list()->setCurrentRow(2);
    f.window().actions().deleteFavourite()->trigger();
    QCOMPARE(f.ini(), head + g(u"手机X1=坏;b|*|/b/|*|c;ba|*|/a/;\r\n") + tail);
    QVERIFY(f.list()->isHidden());

    f.add(u"/sdcard/"_s, u"新"_s);
    QCOMPARE(f.ini(), head + g(u"手机X1=坏;b|*|/b/|*|c;ba|*|/a/;新|*|/sdcard/;\r\n") + tail);
    QCOMPARE(f.items(), (QStringList { u"ba"_s, u"新"_s }));
}

void TestFavourites::addRefused_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shown");

    const QString empty = u"没有输入目录名不能收藏!"_s;
    QTest::newRow("empty path box") << QString() << false << u"a"_s << QStringList();
    QTest::newRow("cancelled") << u"/sdcard/"_s << true << QString() << QStringList { namePrompt, empty };
    QTest::newRow("empty name") << u"/sdcard/"_s << false << QString() << QStringList { namePrompt, empty };
    QTest::newRow("name with ;") << u"/sdcard/"_s << false << u"a;b"_s << QStringList { namePrompt, unstorable };
    QTest::newRow("name with |*|") << u"/sdcard/"_s << false << u"a|*|b"_s << QStringList { namePrompt, unstorable };
    QTest::newRow("name not gbk") << u"/sdcard/"_s << false << nameNotGbk << QStringList { namePrompt, unstorable };
    QTest::newRow("path with ;") << u"/sd;card/"_s << false << u"a"_s << QStringList { unstorable };
    QTest::newRow("path with |*|") << u"/a|*|b/"_s << false << u"a"_s << QStringList { unstorable };
}

// Fault: an entry stored that cannot be read back as itself, an empty name stored, a
// message missing or shown for an empty path box.
void TestFavourites::addRefused()
{
    QFETCH(QString, folder);
    QFETCH(bool, cancelled);
    QFETCH(QString, name);
    QFETCH(QStringList, shown);
    // An empty path box: nothing listed yet.
    Favs f(!folder.isEmpty());
    QVERIFY(f.ok);
    f.add(folder, cancelled ? std::nullopt : std::optional(name));
    QCOMPARE(f.t.prompter.shown, shown);
    QVERIFY(!QFile::exists(f.iniPath()));
    QVERIFY(f.list()->isHidden());
}

// Fault: an add or a name that never reached set.ini passed over in silence.
void TestFavourites::unwritableStoreIsReported()
{
    Favs f;
    QVERIFY(f.ok);
    QVERIFY(QDir().mkdir(f.iniPath()));
    f.add(u"/sdcard/"_s, u"a"_s);
    f.listing(u"X1"_s);
    f.t.prompter.queueText(u"张三"_s);
    f.clickHint();
    QCOMPARE(f.t.prompter.shown,
        (QStringList { namePrompt, notWritten, ownerPrompt, u"姓名没有登记:含有GBK以外的字符,或set.ini无法写入!"_s }));
    QVERIFY(f.list()->isHidden());
    QCOMPARE(f.hint()->text(), u"当前连接手机:未登记"_s);
}

// Fault: the favourites button working without a phone, hiding a visible list then, or
// an add without a phone not stored.
void TestFavourites::whileDisconnected()
{
    Favs f;
    QVERIFY(f.ok);
    f.add(u"/sdcard/"_s, u"a"_s);
    QVERIFY(f.list()->isVisible());
    // The folder shown when the phone leaves.
    QVERIFY(f.openPhoneFolder(u"/sdcard/DCIM/"_s));
    QVERIFY(f.dropPhone());
    f.showOrHide();
    QCOMPARE(f.t.prompter.shown.last(), u"已经断开连接!"_s);
    QVERIFY(f.list()->isVisible());

    f.list()->hide();
    f.add(u"/sdcard/DCIM/"_s, u"b"_s);
    QCOMPARE(f.t.prompter.shown.mid(2), (QStringList { namePrompt, u"已经断开连接!"_s }));
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\neq43111644=a|*|/sdcard/;b|*|/sdcard/DCIM/;\r\n"));
    QVERIFY(f.list()->isHidden());
}

void TestFavourites::openFavourite_data()
{
    QTest::addColumn<QString>("boxBefore");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("lastRequested");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("picturesKept");

    const QStringList none;
    const QStringList reconnect { u"已经断开,是否重新连接?"_s };
    QTest::newRow("asks the phone") << u"/sdcard/"_s << true << false << QStringList { u"|展开目录|/sdcard/DCIM/"_s }
                                    << u"/sdcard/DCIM/"_s << none << false << true;
    QTest::newRow("already there") << u"/sdcard/DCIM/"_s << true << false << none << QString() << none << false << true;
    QTest::newRow("disconnected, no") << u"/sdcard/"_s << false << false << none << QString() << reconnect << false
                                      << false;
    QTest::newRow("disconnected, yes") << u"/sdcard/"_s << false << true << none << QString() << reconnect << true
                                       << false;
}

// Fault: the request not the one a folder navigation sends, the folder's thumbnails lost
// while it is shown, the requested path recorded without a request, the box left behind,
// the list left open.
void TestFavourites::openFavourite()
{
    QFETCH(QString, boxBefore);
    QFETCH(bool, connected);
    QFETCH(bool, yes);
    QFETCH(QStringList, requests);
    QFETCH(QString, lastRequested);
    QFETCH(QStringList, shown);
    QFETCH(bool, announced);
    QFETCH(bool, picturesKept);
    Favs f;
    QVERIFY(f.ok);
    QVERIFY(f.peer.listenForAnnouncements());
    QVERIFY(f.writeIni(g(u"[收藏手机端目录]\r\n手机X1=相机|*|/sdcard/DCIM/;\r\n")));
    f.listing(u"X1"_s, boxBefore);
    f.app().phoneFolder().setPicture(0, QImage(4, 3, QImage::Format_RGB32));
    f.showOrHide();
    QCOMPARE(f.items(), QStringList { u"相机"_s });
    if (!connected)
        QVERIFY(f.dropPhone());
    f.peer.announcements.clear();
    f.t.prompter.queueYesNo(yes);

    f.hover(0);
    QVERIFY(f.list()->item(0)->isSelected());
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.itemCentre(0));
    QVERIFY(f.list()->isHidden());
    QCOMPARE(f.page().pathBox()->text(), boxBefore);
    QCOMPARE(f.t.prompter.shown, shown);
    QCOMPARE(f.hasPictures(), picturesKept);
    if (announced)
        QTRY_VERIFY(!f.peer.announcements.isEmpty());
    if (connected)
        QCOMPARE(f.requests(), requests);
    // The phone answers with an empty folder: the box follows to the folder asked for.
    f.app().phonePane().showListing(QString());
    QCOMPARE(f.page().pathBox()->text(), lastRequested.isEmpty() ? boxBefore : lastRequested);
}

// Fault: the menu acting on another item than the one under the mouse, the delete not
// reaching the store or the paths left out of step with the items.
void TestFavourites::menuDeletesTheHoveredItem()
{
    Favs f;
    QVERIFY(f.ok);
    QVERIFY(f.writeIni(g(u"[收藏手机端目录]\r\n手机X1=a|*|/a/;b|*|/b/;c|*|/c/;\r\n")));
    f.listing(u"X1"_s);
    f.showOrHide();
    f.hover(1);
    QTest::mousePress(f.list()->viewport(), Qt::RightButton, {}, f.itemCentre(1));
    QMenu *menu = f.window().actions().favouritesMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions(), QList<QAction *> { f.window().actions().deleteFavourite() });
    QCOMPARE(menu->actions().first()->text(), u"删除收藏"_s);
    f.window().actions().deleteFavourite()->trigger();
    menu->hide();
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\n手机X1=a|*|/a/;c|*|/c/;\r\n"));
    QCOMPARE(f.items(), (QStringList { u"a"_s, u"c"_s }));
    QVERIFY(f.list()->isHidden());
    // The item after the deleted one opens its own folder, not the deleted one's.
    QCOMPARE(f.opened(1), u"/c/"_s);
}

// Fault: the list out of reach of the keyboard, Delete in it deleting phone files (the
// window's shortcut) instead of the favourite, Escape leaving it open, the shortcut
// working from the PC page.
void TestFavourites::keyboard()
{
    Favs f;
    QVERIFY(f.ok);
    QVERIFY(f.writeIni(g(u"[收藏手机端目录]\r\n手机X1=a|*|/a/;b|*|/b/;\r\n")));
    f.listing(u"X1"_s);
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QTreeView *phoneList = f.page().list();
    phoneList->setFocus();
    // A selected phone row arms the window's Delete shortcut.
    phoneList->setCurrentIndex(phoneList->model()->index(1, 0));
    QVERIFY(f.window().actions().remove()->isEnabled());
    QSignalSpy phoneDelete(f.window().actions().remove(), &QAction::triggered);

    QTest::keyClick(phoneList, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(f.list()->isVisible());
    QVERIFY(f.list()->hasFocus());
    QCOMPARE(f.list()->currentRow(), 0);
    QTest::keyClick(f.list(), Qt::Key_Down);
    QTest::keyClick(f.list(), Qt::Key_Return);
    QVERIFY(f.list()->isHidden());
    QCOMPARE(f.requests(), QStringList { u"|展开目录|/b/"_s });

    QTest::keyClick(phoneList, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(f.list(), Qt::Key_Delete);
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\n手机X1=b|*|/b/;\r\n"));
    QCOMPARE(phoneDelete.size(), 0);

    QTest::keyClick(phoneList, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.items(), QStringList { u"b"_s });
    QTest::keyClick(f.list(), Qt::Key_Escape);
    QVERIFY(f.list()->isHidden());
    QVERIFY(phoneList->hasFocus());

    f.window().setCurrentPage(MainWindow::pcPage);
    QTest::keyClick(&f.window(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(f.list()->isHidden());
    QCOMPARE(f.requests(), QStringList());
}

// Fault: an answer typed while another phone's listing arrived stored under that other
// phone (or with its folder), a delete acting on another phone than the one listed.
void TestFavourites::actsOnThePhoneAskedAbout()
{
    Favs f;
    QVERIFY(f.ok);
    f.listing(u"X1"_s);
    f.t.prompter.holdNextText();
    f.page().addFavouriteButton()->click();
    f.listing(u"Y2"_s, u"/other/"_s);
    f.t.prompter.answerHeld(u"根目录"_s);
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\n手机X1=根目录|*|/sdcard/;\r\n"));

    f.t.prompter.holdNextText();
    f.listing(u"X1"_s);
    f.clickHint();
    f.listing(u"Y2"_s, u"/other/"_s);
    f.t.prompter.answerHeld(u"张三"_s);
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\n手机X1=根目录|*|/sdcard/;\r\n[手机登记]\r\n手机X1=张三\r\n"));
    QCOMPARE(f.hint()->text(), u"当前连接手机:未登记"_s);

    f.listing(u"X1"_s);
    f.showOrHide();
    f.listing(u"Y2"_s);
    f.list()->setCurrentRow(0);
    f.window().actions().deleteFavourite()->trigger();
    QCOMPARE(f.ini(), g(u"[收藏手机端目录]\r\n手机X1=\r\n[手机登记]\r\n手机X1=张三\r\n"));
}

void TestFavourites::recordOwner_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("notice");

    QTest::newRow("a name") << false << u"张三"_s << g(u"[手机登记]\r\n手机X1=张三\r\n") << u"当前连接手机:张三"_s
                            << QString();
    QTest::newRow("a name holding 未登记") << false << u"未登记的人"_s << g(u"[手机登记]\r\n手机X1=未登记的人\r\n")
                                           << u"当前连接手机:未登记的人"_s << QString();
    QTest::newRow("empty name") << false << QString() << g(u"[手机登记]\r\n手机X1=\r\n") << u"当前连接手机:"_s
                                << QString();
    QTest::newRow("cancelled") << true << QString() << QByteArray("<no set.ini>") << u"当前连接手机:未登记"_s
                               << QString();
    QTest::newRow("not gbk") << false << nameNotGbk << QByteArray("<no set.ini>") << u"当前连接手机:未登记"_s
                             << u"姓名没有登记:含有GBK以外的字符,或set.ini无法写入!"_s;
}

// Fault: the name stored under another key or in another form, the line not following at
// once, a recorded name that cannot be changed or is not offered for changing, clicks
// reacting before any listing or with the right button, a cancel recording a name.
void TestFavourites::recordOwner()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, name);
    QFETCH(QByteArray, ini);
    QFETCH(QString, hint);
    QFETCH(QString, notice);
    Favs f;
    QVERIFY(f.ok);
    f.clickHint();
    QVERIFY(f.t.prompter.shown.isEmpty());
    f.listing(u"X1"_s);
    QCOMPARE(f.hint()->text(), u"当前连接手机:未登记"_s);
    f.clickHint(Qt::RightButton);
    QVERIFY(f.t.prompter.shown.isEmpty());

    f.t.prompter.queueText(cancelled ? std::nullopt : std::optional(name));
    f.clickHint();
    QCOMPARE(f.t.prompter.shown.first(), ownerPrompt);
    QCOMPARE(f.t.prompter.inputTitles, QStringList { QString() });
    QCOMPARE(f.t.prompter.initialTexts, QStringList { QString() });
    QCOMPARE(f.t.prompter.shown.mid(1), notice.isEmpty() ? QStringList() : QStringList { notice });
    QCOMPARE(f.ini(), ini);
    QCOMPARE(f.hint()->text(), hint);

    // The same phone again, after it left and came back: a click offers the name
    // recorded and changes it.
    QVERIFY(f.dropPhone());
    QVERIFY(f.connect());
    f.listing(u"X1"_s);
    QCOMPARE(f.hint()->text(), hint);
    f.t.prompter.queueText(u"李四"_s);
    f.clickHint();
    const bool recorded = !cancelled && notice.isEmpty();
    QCOMPARE(f.t.prompter.initialTexts.last(), recorded ? name : QString());
    QCOMPARE(f.ini(), g(u"[手机登记]\r\n手机X1=李四\r\n"));
    QCOMPARE(f.hint()->text(), u"当前连接手机:李四"_s);
}

// Identifiers that differ only in letter case name one phone: set.ini compares key names
// without regard to case, and the key must stay "手机" + identifier for files brought
// along. Fault: the second spelling writing a key of its own that the first hides.
void TestFavourites::lettersCaseNameOnePhone()
{
    Favs f;
    QVERIFY(f.ok);
    f.listing(u"Pixel7a"_s);
    f.t.prompter.queueText(u"张三"_s);
    f.clickHint();
    f.add(u"/sdcard/"_s, u"a"_s);

    f.listing(u"PIXEL7A"_s);
    QCOMPARE(f.hint()->text(), u"当前连接手机:张三"_s);
    f.showOrHide();
    QCOMPARE(f.items(), QStringList { u"a"_s });
    f.add(u"/sdcard/DCIM/"_s, u"b"_s);
    QCOMPARE(f.ini(),
        g(u"[手机登记]\r\n手机Pixel7a=张三\r\n[收藏手机端目录]\r\n手机Pixel7a=a|*|/sdcard/;b|*|/sdcard/DCIM/;\r\n"));
}

// Fault: two real phones sharing favourites or owner names, the program and the phone
// peer disagreeing on the path a favourite opens.
void TestFavourites::twoPhonePeersKeptApart()
{
    TestApp t;
    t.start();
    MainWindow &window = t.app->window();
    window.setCurrentPage(MainWindow::phonePage);
    PhonePage &page = window.phone();
    QLabel *hint = window.topBar().connectionHint();
    QTemporaryDir rootA, rootB;
    QVERIFY(QDir(rootA.path()).mkpath(u"DCIM/Camera"_s));
    QVERIFY(QDir(rootB.path()).mkpath(u"Music"_s));
    const auto connected = [&] {
        return QTest::qWaitFor([&] { return !t.app->link().phoneAddress().isEmpty(); }, PhonePeer::connectTimeoutMs);
    };
    const auto open = [&](const QString &folder) {
        QSignalSpy shown(page.list()->model(), &QAbstractItemModel::modelReset);
        user::openPhoneFolder(*t.app, folder);
        return shown.wait(PhonePeer::connectTimeoutMs);
    };
    const auto add = [&](const QString &folder, const QString &name) {
        QVERIFY(open(folder));
        t.prompter.queueText(name);
        page.addFavouriteButton()->click();
        page.favouritesList()->hide();
        // The folder a returning phone is asked for again: both phones have it.
        QVERIFY(open(u"/sdcard/"_s));
    };
    const auto recordOwner = [&](const QString &name) {
        t.prompter.queueText(name);
        QTest::mousePress(hint, Qt::LeftButton);
    };

    auto phoneA = std::make_unique<PhonePeer>(rootA.path(), u"PHONE-A"_s, testing::loopbackNetwork(t.portBase));
    QVERIFY(phoneA->start());
    QVERIFY(connected());
    page.pathBox()->setText(u"/sdcard/"_s);
    window.actions().refresh()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(hint->text(), u"当前连接手机:未登记"_s, PhonePeer::connectTimeoutMs);
    recordOwner(u"甲"_s);
    add(u"/sdcard/DCIM/"_s, u"相机"_s);
    phoneA.reset();
    QTRY_VERIFY_WITH_TIMEOUT(t.app->link().phoneAddress().isEmpty(), PhonePeer::connectTimeoutMs);

    {
        PhonePeer phoneB(rootB.path(), u"PHONE-B"_s, testing::loopbackNetwork(t.portBase));
        QVERIFY(phoneB.start());
        // A returning phone is asked for the folder again, which names it.
        QTRY_COMPARE_WITH_TIMEOUT(hint->text(), u"当前连接手机:未登记"_s, PhonePeer::connectTimeoutMs);
        page.favouritesButton()->click();
        QVERIFY(page.favouritesList()->isHidden());
        recordOwner(u"乙"_s);
        add(u"/sdcard/Music/"_s, u"音乐"_s);
        QCOMPARE(hint->text(), u"当前连接手机:乙"_s);
    }
    QTRY_VERIFY_WITH_TIMEOUT(t.app->link().phoneAddress().isEmpty(), PhonePeer::connectTimeoutMs);

    phoneA = std::make_unique<PhonePeer>(rootA.path(), u"PHONE-A"_s, testing::loopbackNetwork(t.portBase));
    QVERIFY(phoneA->start());
    QTRY_COMPARE_WITH_TIMEOUT(hint->text(), u"当前连接手机:甲"_s, PhonePeer::connectTimeoutMs);
    page.favouritesButton()->click();
    QListWidget *list = page.favouritesList();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), u"相机"_s);
    QSignalSpy listed(t.app->window().phone().list()->model(), &QAbstractItemModel::modelReset);
    list->setCurrentRow(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(listed.wait(PhonePeer::connectTimeoutMs));
    QCOMPARE(page.list()->model()->index(0, 0).data().toString(), u"Camera"_s);
    QCOMPARE(page.pathBox()->text(), u"/sdcard/DCIM/"_s);

    QFile ini(t.folder.filePath(u"set.ini"_s));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(),
        g(u"[手机登记]\r\n手机PHONE-A=甲\r\n手机PHONE-B=乙\r\n"
          "[收藏手机端目录]\r\n手机PHONE-A=相机|*|/sdcard/DCIM/;\r\n手机PHONE-B=音乐|*|/sdcard/Music/;\r\n"));
}

QTEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
