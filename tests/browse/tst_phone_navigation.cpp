// Moving through the phone's folders from the phone page: opening a row, going up,
// refreshing, the change-folder dialog, the path box, and the edit states of the
// phone list and its context menu.
#include "AppWithPeer.h"
#include "PhonePeer.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "ui/ChangeFolderDialog.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString sep = u"*目录与文件*"_s;

// The phone page showing /sdcard/ with two folders and two files, a raw peer as the phone.
struct Nav final : AppWithPeer
{
    explicit Nav(bool connected = true)
    {
        if (connected)
            ok = connect();
        window().tabBar()->setCurrentIndex(MainWindow::phonePage);
        pane().showListing(u"/sdcard/DCIM|/sdcard/Music"_s + sep + u"/sdcard/a.txt|文件|/sdcard/b.jpg"_s);
        app().phoneFolder().setPicture(1, QImage(4, 3, QImage::Format_RGB32));
    }

    ~Nav()
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    PhonePane &pane() { return t.app->phonePane(); }
    QLineEdit *box() { return window().phone().pathBox(); }
    // The phone answers with an empty folder, which names no path of its own: the box
    // then shows the folder the last navigation asked for, or keeps the one listed.
    QString answered()
    {
        pane().showListing(QString());
        return box()->text();
    }
    QTreeView *list() { return window().phone().list(); }
    QWidget *viewport() { return list()->viewport(); }
    QPoint rowCentre(int row) { return list()->visualRect(window().phone().list()->model()->index(row, 0)).center(); }
    QPoint blank() { return { 300, viewport()->height() - 10 }; }

    bool ok = true;
};

// A real double click: the first click makes the row current, then the double click.
void doubleClick(QTreeView *list, QPoint point)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
}

// A caption editor is open in the list.
bool editing(const QTreeView *list)
{
    const QLineEdit *editor = list->viewport()->findChild<QLineEdit *>();
    return editor && editor->isVisible();
}

ChangeFolderDialog *openDialog(Nav &n)
{
    n.window().actions().locate()->trigger();
    return n.window().findChild<ChangeFolderDialog *>();
}
} // namespace

class TestPhoneNavigation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openFolderRow();
    void openRowWithoutFolder_data();
    void openRowWithoutFolder();
    void goUp_data();
    void goUp();
    void refreshFromEitherPage();
    void guardWhileDisconnected_data();
    void guardWhileDisconnected();
    void changeFolder_data();
    void changeFolder();
    void changeFolderEmptyAndCancel();
    void changeFolderWhileDisconnected();
    void pathBoxCommitsOnEnter();
    void typedTextIsNoTarget_data();
    void typedTextIsNoTarget();
    void editStatesFollowSelection();
    void contextMenuStates();
    void captionsAreEditedOnlyByRename();
    void startFolderOnConnection();
    void keys_data();
    void keys();
    void browseThePhonePeer();
};

// Fault: the request carrying a trailing "/" or the wrong row, the box naming the folder
// before the list shows it, the answer of an empty folder not shown as the folder asked
// for, another folder's thumbnails shown in it, no busy pointer.
void TestPhoneNavigation::openFolderRow()
{
    Nav n;
    QVERIFY(n.ok);
    doubleClick(n.list(), n.rowCentre(0));
    QCOMPARE(n.requests(), QStringList { u"|展开目录|/sdcard/DCIM"_s });
    QCOMPARE(n.box()->text(), u"/sdcard/"_s);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(n.answered(), u"/sdcard/DCIM/"_s);
    QVERIFY(!n.hasPictures());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneNavigation::openRowWithoutFolder_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("renames");

    QTest::newRow("no current row lists the folder again") << -1 << -1 << QStringList { u"|展开目录|/sdcard/"_s } << 0;
    QTest::newRow("blank space after a folder row lists the folder again")
        << 0 << -1 << QStringList { u"|展开目录|/sdcard/"_s } << 0;
    QTest::newRow("first file row renames") << 2 << 2 << QStringList() << 1;
    QTest::newRow("last file row renames") << 3 << 3 << QStringList() << 1;
}

// Fault: a file row opened as a folder (or a folder row renamed at the boundary
// phoneDirCount), a click on blank space ignored or opening the row clicked before, the
// box changed when it needs not.
void TestPhoneNavigation::openRowWithoutFolder()
{
    QFETCH(int, current);
    QFETCH(int, clicked);
    QFETCH(QStringList, requests);
    QFETCH(int, renames);
    Nav n;
    QVERIFY(n.ok);
    QSignalSpy rename(n.window().actions().rename(), &QAction::triggered);
    n.list()->setCurrentIndex(n.app().phoneFolder().index(current, 0));
    doubleClick(n.list(), clicked < 0 ? n.blank() : n.rowCentre(clicked));
    QCOMPARE(n.requests(), requests);
    QCOMPARE(rename.size(), renames);
    QCOMPARE(n.box()->text(), u"/sdcard/"_s);
    // The folder shown keeps its thumbnails.
    QVERIFY(n.hasPictures());
}

void TestPhoneNavigation::goUp_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("answered");

    QTest::newRow("folder") << u"/sdcard/DCIM/"_s << u"/sdcard/"_s << u"/sdcard/"_s;
    QTest::newRow("top folder") << u"/sdcard/"_s << u"/"_s << u"/"_s;
    // An empty path names no folder to show: an empty answer leaves the box alone.
    QTest::newRow("root") << u"/"_s << QString() << u"/"_s;
}

// Fault: the parent cut at the wrong "/", the box changed before the answer, an earlier
// request still taken for the folder asked, the favourites list left open.
void TestPhoneNavigation::goUp()
{
    QFETCH(QString, listed);
    QFETCH(QString, parent);
    QFETCH(QString, answered);
    Nav n;
    QVERIFY(n.ok);
    // An earlier request, answered before the next goes out.
    n.pane().goTo(u"/stale/"_s);
    QCOMPARE(n.requests(), QStringList { u"|展开目录|/stale/"_s });
    QSignalSpy shown(&n.app().phoneFolder(), &QAbstractItemModel::modelReset);
    n.peer.sendCommandText(sep + listed + u"f.jpg"_s);
    QVERIFY(shown.wait());
    n.app().phoneFolder().setPicture(0, QImage(4, 3, QImage::Format_RGB32));
    n.window().phone().favouritesList()->show();
    n.window().phone().upButton()->click();
    QCOMPARE(n.requests(), QStringList { u"|展开目录|"_s + parent });
    QCOMPARE(n.box()->text(), listed);
    QVERIFY(n.window().phone().favouritesList()->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(n.answered(), answered);
    QVERIFY(!n.hasPictures());
}

// Fault: refresh on the PC page asking the phone instead of listing the PC folder,
// refresh clearing the thumbnails, or taking the place of the folder a navigation asked
// for.
void TestPhoneNavigation::refreshFromEitherPage()
{
    Nav n;
    QVERIFY(n.ok);
    n.window().tabBar()->setCurrentIndex(MainWindow::pcPage);
    n.window().actions().refresh()->trigger();
    QCOMPARE(n.requests(), QStringList());
    n.window().tabBar()->setCurrentIndex(MainWindow::phonePage);
    n.window().actions().refresh()->trigger();
    QCOMPARE(n.requests(), QStringList { u"|展开目录|/sdcard/"_s });
    QVERIFY(n.hasPictures());

    QSignalSpy shown(&n.app().phoneFolder(), &QAbstractItemModel::modelReset);
    n.peer.sendCommandText(QString());
    QVERIFY(shown.wait());
    // A refresh asked while a navigation is unanswered goes out after its answer.
    n.pane().goTo(u"/sdcard/Music/"_s);
    n.window().actions().refresh()->trigger();
    QCOMPARE(n.requests(), QStringList { u"|展开目录|/sdcard/Music/"_s });
    QCOMPARE(n.answered(), u"/sdcard/Music/"_s);
}

void TestPhoneNavigation::guardWhileDisconnected_data()
{
    QTest::addColumn<bool>("up");
    QTest::newRow("open row") << false;
    QTest::newRow("go up") << true;
}

// Fault: navigating without a phone changing the pane, or Yes not announcing again.
void TestPhoneNavigation::guardWhileDisconnected()
{
    QFETCH(bool, up);
    Nav n(false);
    QVERIFY(n.peer.listenForAnnouncements());
    n.t.prompter.queueYesNo(true);
    n.list()->setCurrentIndex(n.window().phone().list()->model()->index(0, 0));
    if (up)
        n.window().phone().upButton()->click();
    else
        doubleClick(n.list(), n.rowCentre(0));
    QCOMPARE(n.t.prompter.shown, QStringList { u"已经断开,是否重新连接?"_s });
    QCOMPARE(n.box()->text(), u"/sdcard/"_s);
    QVERIFY(n.hasPictures());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(n.answered(), u"/sdcard/"_s);
    QTRY_VERIFY(!n.peer.announcements.isEmpty());

    // Nothing was kept back for later either: the first request after connecting is
    // the marker.
    QVERIFY(n.connect());
    QCOMPARE(n.requests(), QStringList());
}

void TestPhoneNavigation::changeFolder_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("request");

    QTest::newRow("file path") << u"/sdcard/DCIM/Camera/a.jpg"_s << false << u"/sdcard/DCIM/Camera/"_s;
    QTest::newRow("folder without slash") << u"/sdcard/Music/x"_s << true << u"/sdcard/Music/"_s;
    QTest::newRow("folder with slash") << u"/sdcard/Music/x/"_s << false << u"/sdcard/Music/"_s;
}

// Fault: the dialog not offering the folder listed, Enter confirming twice or not at
// all, the entered path requested itself instead of its parent, the box naming the
// entered path before any listing, the dialog left open.
void TestPhoneNavigation::changeFolder()
{
    QFETCH(QString, entered);
    QFETCH(bool, byEnter);
    QFETCH(QString, request);
    Nav n;
    QVERIFY(n.ok);
    QPointer<ChangeFolderDialog> dialog = openDialog(n);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pathBox->text(), u"/sdcard/"_s);
    dialog->pathBox->setText(entered);
    if (byEnter)
        QTest::keyClick(dialog->pathBox, Qt::Key_Return);
    else
        dialog->okButton->click();
    QCOMPARE(n.requests(), QStringList { u"|展开目录|"_s + request });
    QCOMPARE(n.box()->text(), u"/sdcard/"_s);
    QTRY_VERIFY(!dialog);
    QCOMPARE(n.answered(), request);
}

// Fault: an empty entry requesting "" or closing the dialog; cancel sending anything.
void TestPhoneNavigation::changeFolderEmptyAndCancel()
{
    Nav n;
    QVERIFY(n.ok);
    QPointer<ChangeFolderDialog> dialog = openDialog(n);
    dialog->pathBox->clear();
    dialog->okButton->click();
    QTest::keyClick(dialog->pathBox, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    dialog->pathBox->setText(u"/sdcard/DCIM/"_s);
    dialog->cancelButton->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(n.requests(), QStringList());
    QCOMPARE(n.window().phone().pathBox()->text(), u"/sdcard/"_s);
}

// Fault: the dialog closing before the reconnect question is answered, or the entered
// path taken for the folder shown though nothing was asked.
void TestPhoneNavigation::changeFolderWhileDisconnected()
{
    Nav n(false);
    QPointer<ChangeFolderDialog> dialog = openDialog(n);
    dialog->pathBox->setText(u"/sdcard/DCIM"_s);
    dialog->okButton->click();
    QCOMPARE(n.t.prompter.shown, QStringList { u"已经断开,是否重新连接?"_s });
    QTRY_VERIFY(!dialog);
    QCOMPARE(n.box()->text(), u"/sdcard/"_s);
    QCOMPARE(n.answered(), u"/sdcard/"_s);
}

// Fault: typed text left in the box after Escape or after leaving it, so the box names
// a folder the list does not show; the "/" jumping in while the user types; Enter
// asking for a folder without its final "/" or not asking at all.
void TestPhoneNavigation::pathBoxCommitsOnEnter()
{
    Nav n;
    QVERIFY(n.ok);
    n.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&n.window()));
    QLineEdit *box = n.box();
    const auto type = [box](const QString &text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };

    type(u"/sd"_s);
    QCOMPARE(box->text(), u"/sd"_s);
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), u"/sdcard/"_s);

    type(u"/sd"_s);
    n.list()->setFocus();
    QCOMPARE(box->text(), u"/sdcard/"_s);
    QCOMPARE(n.requests(), QStringList());

    type(u"/sd"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(n.requests(), QStringList { u"|展开目录|/sd/"_s });
    QCOMPARE(box->text(), u"/sdcard/"_s);
    QCOMPARE(n.answered(), u"/sd/"_s);
}

void TestPhoneNavigation::typedTextIsNoTarget_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("paste") << u"paste"_s << QStringList { u"|复制到手机|14|*|/sdcard/Up/x.txt"_s }
                           << QStringList { u"x.txt已存在,是否覆盖?"_s, u"后面若出现已存在的文件全部覆盖吗?"_s };
    QTest::newRow("new folder") << u"new folder"_s << QStringList { u"|新建文件夹|/sdcard/Up/新/"_s }
                                << QStringList { u"请输入文件夹名"_s };
    QTest::newRow("refresh") << u"refresh"_s << QStringList { u"|展开目录|/sdcard/Up/"_s } << QStringList();
}

// Fault: text typed into the path box without Enter taken as the phone folder, so a
// paste asks about the file shown and then writes another one.
void TestPhoneNavigation::typedTextIsNoTarget()
{
    QFETCH(QString, command);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, shown);
    Nav n;
    QVERIFY(n.ok);
    QTemporaryDir pc;
    QVERIFY(testing::writeFile(pc.filePath(u"x.txt"_s), "hi"));
    if (command == u"paste")
        user::copyPcFiles(n.app(), pc.path(), { u"x.txt"_s });
    user::showPhonePage(n.app());
    n.pane().showListing(u"/sdcard/Up/sub"_s + sep + u"/sdcard/Up/x.txt"_s + sep + u"2"_s);
    QLineEdit *box = n.window().phone().pathBox();
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, u"Other"_s);
    QCOMPARE(box->text(), u"/sdcard/Up/Other"_s);

    MainWindow &w = n.window();
    if (command == u"paste") {
        n.t.prompter.queueYesNo(true);
        w.topBar().pasteButton()->click();
    } else if (command == u"new folder") {
        n.t.prompter.queueText(u"新"_s);
        w.actions().newFolder()->trigger();
    } else {
        w.actions().refresh()->trigger();
    }
    QCOMPARE(n.requests(), requests);
    QCOMPARE(n.t.prompter.shown, shown);
}

// Fault: copy, cut and delete (and their toolbar buttons) enabled with nothing to act
// on, or not coming back with a selection; select all leaving folder rows out, unlike
// on the PC page.
void TestPhoneNavigation::editStatesFollowSelection()
{
    Nav n;
    MainWindow &w = n.window();
    const QList<QWidget *> buttons { w.topBar().copyButton(), w.topBar().cutButton(), w.topBar().deleteButton() };
    const QList<QAction *> actions { w.actions().copy(), w.actions().cut(), w.actions().remove() };
    w.phone().favouritesList()->show();

    QTest::mouseClick(n.viewport(), Qt::LeftButton, {}, n.blank());
    QVERIFY(w.phone().favouritesList()->isHidden());
    for (QAction *action : actions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    for (QWidget *button : buttons)
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));

    QTest::mouseClick(n.viewport(), Qt::LeftButton, {}, n.rowCentre(1));
    for (QAction *action : actions)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    for (QWidget *button : buttons)
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));

    w.actions().selectAll()->trigger();
    QList<int> selected;
    for (const QModelIndex &index : n.list()->selectionModel()->selectedRows())
        selected.append(index.row());
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int> { 0, 1, 2, 3 }));
}

// Fault: paste offered with both clipboards empty (or withheld with one filled),
// rename and thumbnails hidden from the phone list's menu.
void TestPhoneNavigation::contextMenuStates()
{
    Nav n;
    MainWindow &w = n.window();
    QVERIFY(!w.actions().thumbnails()->isVisible());
    w.actions().paste()->setEnabled(true);

    QTest::mousePress(n.viewport(), Qt::RightButton, {}, n.blank());
    QVERIFY(!w.actions().paste()->isEnabled());
    QVERIFY(!w.topBar().pasteButton()->isEnabled());
    QVERIFY(w.actions().rename()->isVisible());
    QVERIFY(w.actions().thumbnails()->isVisible());
    QVERIFY(!w.actions().copy()->isEnabled());
    for (QAction *always :
        { w.actions().selectAll(), w.actions().newFolder(), w.actions().refresh(), w.actions().locate() })
        QVERIFY2(always->isEnabled() && always->isVisible(), qPrintable(always->text()));
    w.actions().editMenu()->hide();

    // The menu offers paste by what was copied, whatever the action showed before.
    auto menuOffersPaste = [&] {
        user::showPhonePage(n.app());
        w.actions().paste()->setEnabled(false);
        QTest::mousePress(n.viewport(), Qt::RightButton, {}, n.blank());
        const bool offered = w.actions().paste()->isEnabled() && w.topBar().pasteButton()->isEnabled();
        w.actions().editMenu()->hide();
        return offered;
    };
    QTemporaryDir pc;
    QVERIFY(testing::writeFile(pc.filePath(u"x.txt"_s)));
    user::copyPcFiles(n.app(), pc.path(), { u"x.txt"_s });
    QVERIFY(menuOffersPaste());
    // A phone copy takes the place of the PC one: the phone side alone.
    user::copyPhoneRows(n.app(), { u"a.txt"_s });
    QVERIFY(menuOffersPaste());
}

// Fault: a phone connecting to an empty pane showing nothing until the user navigates,
// or a folder already shown replaced by the start folder.
void TestPhoneNavigation::startFolderOnConnection()
{
    AppWithPeer shown;
    QVERIFY(shown.connect());
    QVERIFY(shown.openPhoneFolder(u"/sdcard/Music/"_s));
    shown.peer.command->disconnectFromHost();
    QTRY_VERIFY(shown.app().link().phoneAddress().isEmpty());
    // connect() waits for the folder shown to be asked for again, and answers it.
    QVERIFY(shown.connect());
    QCOMPARE(shown.requests(), QStringList());
    QCOMPARE(shown.window().phone().pathBox()->text(), u"/sdcard/Music/"_s);

    AppWithPeer empty;
    QVERIFY(empty.peer.connectCommand());
    QTRY_COMPARE(empty.peer.commandTexts(), QStringList { u"|展开目录|/sdcard/"_s });
    // An empty start folder still shows where it is.
    empty.peer.sendCommandText(QString());
    QTRY_COMPARE(empty.window().phone().pathBox()->text(), u"/sdcard/"_s);
}

void TestPhoneNavigation::keys_data()
{
    QTest::addColumn<bool>("inPathBox");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("answered");

    const QString list = u"超级列表框2"_s;
    const QString path = u"手机目录"_s;
    const QString sdcard = u"/sdcard/"_s;
    QTest::newRow("enter opens the folder row")
        << false << QString() << QKeySequence(Qt::Key_Return) << QStringList { u"|展开目录|/sdcard/DCIM"_s } << sdcard
        << list << QList<int> { 0 } << u"/sdcard/DCIM/"_s;
    QTest::newRow("backspace goes up") << false << QString() << QKeySequence(Qt::Key_Backspace)
                                       << QStringList { u"|展开目录|/"_s } << sdcard << list << QList<int> { 0 }
                                       << u"/"_s;
    QTest::newRow("alt+up goes up") << false << QString() << QKeySequence(Qt::ALT | Qt::Key_Up)
                                    << QStringList { u"|展开目录|/"_s } << sdcard << list << QList<int> { 0 } << u"/"_s;
    QTest::newRow("f5 refreshes") << false << QString() << QKeySequence(Qt::Key_F5)
                                  << QStringList { u"|展开目录|/sdcard/"_s } << sdcard << list << QList<int> { 0 }
                                  << sdcard;
    QTest::newRow("ctrl+a selects every row") << false << QString() << QKeySequence(Qt::CTRL | Qt::Key_A)
                                              << QStringList() << sdcard << list << QList<int> { 0, 1, 2, 3 } << sdcard;
    QTest::newRow("ctrl+l to the path box") << false << QString() << QKeySequence(Qt::CTRL | Qt::Key_L) << QStringList()
                                            << sdcard << path << QList<int> { 0 } << sdcard;
    QTest::newRow("enter in the path box lists the typed folder")
        << true << u"/sdcard/Music"_s << QKeySequence(Qt::Key_Return) << QStringList { u"|展开目录|/sdcard/Music/"_s }
        << sdcard << path << QList<int> { 0 } << u"/sdcard/Music/"_s;
    QTest::newRow("backspace in the path box edits")
        << true << u"/sdcard/Music"_s << QKeySequence(Qt::Key_Backspace) << QStringList() << u"/sdcard/Musi"_s << path
        << QList<int> { 0 } << sdcard;
}

// Fault: a key doing nothing, acting in the wrong place (Backspace in the path box
// going up), or Enter in the path box asking for the parent instead of the folder.
// The box shows the folder listed until the answer comes.
void TestPhoneNavigation::keys()
{
    QFETCH(bool, inPathBox);
    QFETCH(QString, typed);
    QFETCH(QKeySequence, key);
    QFETCH(QStringList, requests);
    QFETCH(QString, box);
    QFETCH(QString, focused);
    QFETCH(QList<int>, selected);
    QFETCH(QString, answered);
    Nav n;
    QVERIFY(n.ok);
    n.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&n.window()));
    n.list()->setFocus();
    n.list()->setCurrentIndex(n.list()->model()->index(0, 0));
    QWidget *target = n.list();
    if (inPathBox) {
        QLineEdit *pathBox = n.window().phone().pathBox();
        pathBox->setFocus();
        pathBox->selectAll();
        QTest::keyClicks(pathBox, typed);
        target = pathBox;
    }
    QTest::keySequence(target, key);
    QCOMPARE(n.requests(), requests);
    QCOMPARE(n.box()->text(), box);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QList<int> rows;
    for (const QModelIndex &index : n.list()->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, selected);
    QCOMPARE(n.answered(), answered);
}

// Fault: the program and the phone peer disagreeing on the paths of a browse, so the
// list shows another folder than the box names.
// Fault: a slow second click or a key editing a caption on screen with nothing sent, so
// a folder is later opened by a false name.
void TestPhoneNavigation::captionsAreEditedOnlyByRename()
{
    Nav n;
    QVERIFY(n.ok);
    QTest::mouseClick(n.viewport(), Qt::LeftButton, {}, n.rowCentre(2));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(n.viewport(), Qt::LeftButton, {}, n.rowCentre(2));
    QVERIFY(!editing(n.list()));

    QTreeView *pcList = n.window().pc().list();
    pcList->setFocus();
    QTest::keyClick(pcList, Qt::Key_F2);
    QVERIFY(!editing(pcList));
}

void TestPhoneNavigation::browseThePhonePeer()
{
    TestApp t;
    t.start();
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"DCIM/Camera"_s));
    QFile picture(root.filePath(u"DCIM/p.jpg"_s));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    QFile text(root.filePath(u"a.txt"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    PhonePeer phone(root.path(), u"NAV1"_s, testing::loopbackNetwork(t.portBase));
    MainWindow &window = t.app->window();
    QVERIFY(phone.start());
    QVERIFY(QTest::qWaitFor([&] { return !t.app->link().phoneAddress().isEmpty(); }, 10000));
    window.tabBar()->setCurrentIndex(MainWindow::phonePage);

    auto listed = [&](const std::function<void()> &navigate) {
        QSignalSpy shown(t.app->window().phone().list()->model(), &QAbstractItemModel::modelReset);
        navigate();
        if (!shown.wait(10000))
            return QStringList { u"(no listing)"_s };
        QStringList rows;
        for (int row = 0; row < window.phone().list()->model()->rowCount(); ++row)
            rows.append(window.phone().list()->model()->index(row, 0).data().toString());
        return rows;
    };

    // The start folder is listed on connection; a refresh asks for it again.
    QVERIFY(QTest::qWaitFor([&] { return testing::phoneRowCount(*t.app) > 0; }, 10000));
    QCOMPARE(listed([&] { window.actions().refresh()->trigger(); }), (QStringList { u"DCIM"_s, u"a.txt"_s }));
    QCOMPARE(listed([&] {
        const QRect row = window.phone().list()->visualRect(window.phone().list()->model()->index(0, 0));
        doubleClick(window.phone().list(), row.center());
    }),
        (QStringList { u"Camera"_s, u"p.jpg"_s }));
    QCOMPARE(window.phone().pathBox()->text(), u"/sdcard/DCIM/"_s);
    QVERIFY(!QGuiApplication::overrideCursor());

    QCOMPARE(listed([&] { window.phone().upButton()->click(); }), (QStringList { u"DCIM"_s, u"a.txt"_s }));
    QCOMPARE(window.phone().pathBox()->text(), u"/sdcard/"_s);
}

QTEST_MAIN(TestPhoneNavigation)
#include "tst_phone_navigation.moc"
