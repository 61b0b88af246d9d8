// Delete on both pages, new folder and the in-place rename on the phone page, against a
// raw peer that records the exact bytes the phone is sent.
#include "AppWithPeer.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "protocol/Messages.h"
#include "browse/PhonePane.h"
#include "fileops/EntryCommands.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString question = u"删除后不可恢复,确定要删除此文件吗?"_s;

// The phone page showing /sdcard/: rows 0 and 1 are folders, 2 to 4 files.
struct PhoneShown final : AppWithPeer
{
    PhoneShown()
    {
        ok = connect()
            && openPhoneFolder(u"/sdcard/"_s,
                u"/sdcard/DCIM|/sdcard/音乐*目录与文件*/sdcard/a.txt|文件|/sdcard/b c.jpg|文件|/sdcard/x|*|y"_s);
        window().activateWindow();
        ok = ok && QTest::qWaitForWindowActive(&window());
    }

    QTreeView *list() { return window().phone().list(); }
    QModelIndex index(int row) { return list()->model()->index(row, 0); }
    void select(const QList<int> &rows)
    {
        list()->clearSelection();
        for (int row : rows)
            list()->selectionModel()->select(index(row), QItemSelectionModel::Select);
    }
    // The caption editor of the phone list, when one is open.
    QLineEdit *editor() { return list()->viewport()->findChild<QLineEdit *>(); }
    bool startRename(int row)
    {
        list()->setFocus();
        list()->setCurrentIndex(index(row));
        QTest::keyClick(list(), Qt::Key_F2);
        return QTest::qWaitFor([this] { return editor() && editor()->isVisible(); });
    }

    bool ok = false;
};

QByteArray frameOf(const char *tokenHex, const char *rest)
{
    return frame::build(QByteArray::fromHex(tokenHex).append(rest));
}
} // namespace

class TestEntryCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteOnThePhone_data();
    void deleteOnThePhone();
    void deleteAnsweredNo_data();
    void deleteAnsweredNo();
    void deleteOnThePc_data();
    void deleteOnThePc();
    void deleteQuestionNamesAtMostTen();
    void newFolder_data();
    void newFolder();
    void rename_data();
    void rename();
    void renameTheListingDoesNotShow_data();
    void renameTheListingDoesNotShow();
    void renameOnlyThroughTheCommand();
    void namesThePhoneCannotTake();
};

void TestEntryCommands::deleteOnThePhone_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("named"); // under the question

    QTest::newRow("files and folders: files first")
        << QList<int> { 3, 0, 2, 1 }
        << QStringList { u"|删除手机文件|/sdcard/a.txt\r\n/sdcard/b c.jpg"_s,
               u"|删除手机目录|/sdcard/DCIM/\r\n/sdcard/音乐/"_s }
        << u"将删除 4 项:\na.txt\nb c.jpg\nDCIM/\n音乐/"_s;
    QTest::newRow("folders only") << QList<int> { 1 } << QStringList { u"|删除手机目录|/sdcard/音乐/"_s }
                                  << u"将删除 1 项:\n音乐/"_s;
    QTest::newRow("first file row is a file")
        << QList<int> { 2 } << QStringList { u"|删除手机文件|/sdcard/a.txt"_s } << u"将删除 1 项:\na.txt"_s;
}

// Fault: a folder row sent as a file (the boundary row at phoneDirCount included), the
// folder request first, a path without its folder or its trailing "/", rows out of
// order, the question not saying what it is about, or the phone's success not listing
// the folder again.
void TestEntryCommands::deleteOnThePhone()
{
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, requests);
    QFETCH(QString, named);
    PhoneShown p;
    QVERIFY(p.ok);
    p.select(rows);
    p.t.prompter.queueYesNo(true);
    QTest::keyClick(p.list(), Qt::Key_Delete);
    QCOMPARE(p.t.prompter.shown, QStringList { question });
    QCOMPARE(p.t.prompter.informativeTexts, QStringList { named });
    QCOMPARE(p.requests(), requests);

    // The phone answers each request; its answer lists the folder again.
    for (const QString &request : std::as_const(requests))
        p.peer.sendCommandText(request.startsWith(msg::deletePhoneFiles) ? msg::deleteFileOk.toString() : msg::deleteDirOk.toString());
    QTRY_COMPARE(p.peer.commandTexts().last(), u"|展开目录|/sdcard/"_s);
}

void TestEntryCommands::deleteAnsweredNo_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("phone") << int(MainWindow::phonePage);
    QTest::newRow("pc") << int(MainWindow::pcPage);
}

// Fault: anything sent or deleted without a Yes.
void TestEntryCommands::deleteAnsweredNo()
{
    QFETCH(int, page);
    PhoneShown p;
    QVERIFY(p.ok);
    QTemporaryDir pcFolder;
    const QString kept = pcFolder.filePath(u"kept.txt"_s);
    QVERIFY(testing::writeFile(kept));
    user::openPcFolder(p.app(), pcFolder.path());
    p.window().pc().list()->selectAll();
    p.select({ 0, 2 });
    p.window().setCurrentPage(page);

    p.t.prompter.queueYesNo(false);
    p.window().actions().remove()->trigger();
    QCOMPARE(p.t.prompter.shown, QStringList { question });
    QCOMPARE(p.requests(), QStringList());
    QVERIFY(QFileInfo::exists(kept));
}

void TestEntryCommands::deleteOnThePc_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("left");

    const QString foldersKept = u"以下文件夹没有删除,这里只删除文件:\nempty\n子"_s;
    QTest::newRow("files, links and folders")
        << QStringList { u"a.txt"_s, u"empty"_s, u"gone.txt"_s, u"link"_s, u"note"_s, u"子"_s }
        << QStringList { question, u"以下文件未能删除:\n<folder>/gone.txt\n\n"_s + foldersKept }
        << QStringList { u"empty"_s, u"子"_s };
    QTest::newRow("folders only: no question")
        << QStringList { u"empty"_s, u"子"_s } << QStringList { foldersKept }
        << QStringList { u"a.txt"_s, u"empty"_s, u"gone.txt"_s, u"link"_s, u"note"_s, u"子"_s };
    QTest::newRow("files only") << QStringList { u"a.txt"_s, u"note"_s } << QStringList { question }
                                << QStringList { u"empty"_s, u"gone.txt"_s, u"link"_s, u"子"_s };
}

// Fault: a PC delete that removes a folder with what it holds, asks the file question
// for folders alone, follows a link into what it points to, stops at the first
// failure, fails in silence, or passes folders over without naming them.
void TestEntryCommands::deleteOnThePc()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, left);
    PhoneShown p;
    QVERIFY(p.ok);
    QTemporaryDir pcFolder;
    QTemporaryDir elsewhere;
    const QDir dir(pcFolder.path());
    QVERIFY(dir.mkpath(u"子/深"_s));
    QVERIFY(dir.mkpath(u"empty"_s));
    for (const QString &name : { u"a.txt"_s, u"子/深/b.txt"_s, u"gone.txt"_s }) {
        QVERIFY(testing::writeFile(dir.filePath(name)));
    }
    const QString target = elsewhere.filePath(u"keep.txt"_s);
    QVERIFY(testing::writeFile(target));
    QVERIFY(QFile::link(elsewhere.path(), dir.filePath(u"link"_s)));
    QVERIFY(QFile::link(target, dir.filePath(u"note"_s)));

    user::openPcFolder(p.app(), pcFolder.path());
    QTreeView *list = p.window().pc().list();
    QCOMPARE(list->model()->rowCount(), 6);
    user::selectRows(list, selected);
    // Vanished after it was listed: it cannot be deleted any more.
    if (selected.contains(u"gone.txt"_s))
        QVERIFY(QFile::remove(dir.filePath(u"gone.txt"_s)));

    p.t.prompter.queueYesNo(true);
    p.window().actions().remove()->trigger();
    shown.replaceInStrings(u"<folder>"_s, QDir::toNativeSeparators(dir.path()));
    QCOMPARE(p.t.prompter.shown, shown);
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    QCOMPARE(entries, left);
    QVERIFY(QFileInfo::exists(dir.filePath(u"子/深/b.txt"_s)));
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(list->model()->rowCount(), left.size());
    QCOMPARE(p.requests(), QStringList());
}

// Fault: a question box as tall as the thousands of names selected.
void TestEntryCommands::deleteQuestionNamesAtMostTen()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names.append(u"f%1"_s.arg(i));
    QCOMPARE(EntryCommands::deletionText(names),
        u"将删除 12 项:\n"_s + names.first(10).join(u'\n') + u"\n……以及另外 2 项"_s);
}

void TestEntryCommands::newFolder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("named") << int(MainWindow::phonePage) << std::optional(u"新 建"_s)
                           << QStringList { u"|新建文件夹|/sdcard/新 建/"_s };
    QTest::newRow("empty") << int(MainWindow::phonePage) << std::optional(QString()) << QStringList();
    QTest::newRow("cancelled") << int(MainWindow::phonePage) << std::optional<QString>() << QStringList();
    QTest::newRow("pc page") << int(MainWindow::pcPage) << std::optional<QString>() << QStringList();
}

// Fault: a cancelled or empty box sending a request, the name not inside the folder
// shown or without its trailing "/", the PC page's new folder asking the phone.
void TestEntryCommands::newFolder()
{
    QFETCH(int, page);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QStringList, requests);
    PhoneShown p;
    QVERIFY(p.ok);
    p.window().setCurrentPage(page);
    p.t.prompter.queueText(typed);
    p.window().actions().newFolder()->trigger();
    QCOMPARE(p.requests(), requests);
    QCOMPARE(p.t.prompter.inputTitles, QStringList { u"文件夹名"_s });
    QCOMPARE(p.t.prompter.shown, QStringList { u"请输入文件夹名"_s });
    QCOMPARE(p.t.prompter.initialTexts, QStringList { QString() });

    if (!requests.isEmpty()) {
        p.peer.sendCommandText(u"|新建文件夹成功|"_s);
        QTRY_COMPARE(p.peer.commandTexts().last(), u"|展开目录|/sdcard/"_s);
    }
}

void TestEntryCommands::rename_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QStringList>("requests");

    const QString refresh = u"|展开目录|/sdcard/"_s;
    QTest::newRow("file") << 3 << u"c.jpg"_s << int(Qt::Key_Return)
                          << QStringList { u"|文件更名|/sdcard/b c.jpg|*|/sdcard/c.jpg"_s, refresh };
    QTest::newRow("folder") << 1 << u"歌"_s << int(Qt::Key_Enter)
                            << QStringList { u"|文件更名|/sdcard/音乐|*|/sdcard/歌"_s, refresh };
    QTest::newRow("unchanged") << 2 << u"a.txt"_s << int(Qt::Key_Return) << QStringList();
    QTest::newRow("empty") << 2 << QString() << int(Qt::Key_Return) << QStringList();
    QTest::newRow("escape") << 2 << u"d.txt"_s << int(Qt::Key_Escape) << QStringList();
}

// Fault: the old path not the row's, the new path outside the folder, the rename not
// followed by a listing, or an escaped, empty or unchanged edit sent.
void TestEntryCommands::rename()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(int, endKey);
    QFETCH(QStringList, requests);
    PhoneShown p;
    QVERIFY(p.ok);
    const QString caption = p.index(row).data().toString();
    QVERIFY(p.startRename(row));
    QCOMPARE(p.editor()->text(), caption);
    p.editor()->selectAll();
    QTest::keyClick(p.editor(), Qt::Key_Backspace);
    p.editor()->insert(typed);
    QTest::keyClick(p.editor(), Qt::Key(endKey));
    // Enter commits once the editor has had the key; the edit is over when the row is
    // no longer editable.
    QTRY_VERIFY(!(p.index(row).flags() & Qt::ItemIsEditable));
    QCOMPARE(p.requests(), requests);
    QTRY_VERIFY(!p.editor());
    QVERIFY(p.t.prompter.shown.isEmpty());
}

void TestEntryCommands::renameTheListingDoesNotShow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("shown");

    // Each listing ends with z.txt, so the test sees when it is shown.
    const QString folders = u"/sdcard/DCIM|/sdcard/音乐*目录与文件*"_s;
    QTest::newRow("renamed") << 2 << u"n.txt"_s << folders + u"/sdcard/n.txt|文件|/sdcard/z.txt"_s << QStringList();
    QTest::newRow("file not renamed") << 2 << u"n.txt"_s << folders + u"/sdcard/a.txt|文件|/sdcard/z.txt"_s
                                      << QStringList { u"手机没有把 /sdcard/a.txt 更名为 /sdcard/n.txt。"_s };
    QTest::newRow("folder not renamed") << 1 << u"歌"_s << folders + u"/sdcard/z.txt"_s
                                        << QStringList { u"手机没有把 /sdcard/音乐 更名为 /sdcard/歌。"_s };
}

// Fault: a rename the phone did not carry out passing in silence, one it did carry out
// reported, or the notice repeated by every later listing of the folder.
void TestEntryCommands::renameTheListingDoesNotShow()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, listing);
    QFETCH(QStringList, shown);
    PhoneShown p;
    QVERIFY(p.ok);
    auto lastRow = [&p] { return p.index(p.list()->model()->rowCount() - 1).data().toString(); };
    QVERIFY(p.startRename(row));
    p.editor()->selectAll();
    p.editor()->insert(typed);
    QTest::keyClick(p.editor(), Qt::Key_Return);
    QTRY_COMPARE(p.peer.commandTexts().size(), 2);

    p.peer.sendCommandText(listing);
    QTRY_COMPARE(lastRow(), u"z.txt"_s);
    QCOMPARE(p.t.prompter.shown, shown);

    p.window().actions().refresh()->trigger();
    p.peer.sendCommandText(listing + u"|文件|/sdcard/zz.txt"_s);
    QTRY_COMPARE(lastRow(), u"zz.txt"_s);
    QCOMPARE(p.t.prompter.shown, shown);
}

// Fault: captions editable without the command (a key or click opens an editor), F2
// dead after a menu was shown, and the exact bytes of a rename.
void TestEntryCommands::renameOnlyThroughTheCommand()
{
    PhoneShown p;
    QVERIFY(p.ok);
    const QPoint onRow = p.list()->visualRect(p.index(2)).center();
    QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {}, onRow);
    QTest::keyClick(p.list(), Qt::Key_A);
    QVERIFY(!p.editor());

    EditActions &actions = p.window().actions();
    actions.popUp(EditActions::List::pc, p.window().pc().list()->mapToGlobal(QPoint()), false);
    QVERIFY(actions.rename()->isVisible());
    actions.editMenu()->hide();
    QVERIFY(p.startRename(2));
    QTest::keyClicks(p.editor(), u"n"_s);
    p.peer.commandReceived.clear();
    QTest::keyClick(p.editor(), Qt::Key_Return);
    QTRY_COMPARE(p.peer.commandReceived,
        frameOf("7ccec4bcfeb8fcc3fb7c", "/sdcard/a.txt|*|/sdcard/n") + frameOf("7cd5b9bfaac4bfc2bc7c", "/sdcard/"));
}

// Fault: a name a request cannot carry (a separator inside it, a character without a
// GBK form) sent all the same, reaching the phone as other names, or refused in silence.
void TestEntryCommands::namesThePhoneCannotTake()
{
    PhoneShown p;
    QVERIFY(p.ok);
    const QString notSent = u"以下名称含有无法发送给手机的字符,未发送:\n"_s;
    p.select({ 2, 4 });
    p.t.prompter.queueYesNo(true);
    p.window().actions().remove()->trigger();
    QCOMPARE(p.requests(), QStringList { u"|删除手机文件|/sdcard/a.txt"_s });
    QCOMPARE(p.t.prompter.shown.last(), notSent + u"/sdcard/x|*|y"_s);

    p.t.prompter.queueText(u"😀"_s);
    p.window().actions().newFolder()->trigger();
    QCOMPARE(p.t.prompter.shown.last(), notSent + u"/sdcard/😀"_s);

    QVERIFY(p.startRename(2));
    p.editor()->insert(u"😀b"_s);
    QTest::keyClick(p.editor(), Qt::Key_Return);
    QTRY_COMPARE(p.t.prompter.shown.last(), notSent + u"/sdcard/😀b"_s);
    QCOMPARE(p.requests(), QStringList());
}

QTEST_MAIN(TestEntryCommands)
#include "tst_entry_commands.moc"
