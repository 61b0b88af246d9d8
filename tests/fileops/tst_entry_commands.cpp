// Delete on both pages (on the PC to a trash of the test's own, or for good), new folder
// and the in-place rename on the phone page, against a raw peer that records the exact
// bytes the phone is sent.
#include "AppWithPeer.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "protocol/Messages.h"
#include "browse/PhonePane.h"
#include "fileops/DeleteQuestion.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString question = u"删除后不可恢复,确定要删除此文件吗?"_s;
const QString trashQuestion = u"确定要把选中的项目移到回收站吗?"_s;
const QKeySequence deleteKey(Qt::Key_Delete);
const QKeySequence deleteForGoodKey(Qt::SHIFT | Qt::Key_Delete);

// The desktop's trash for the life of a test: XDG_DATA_HOME and HOME point into a folder
// of the test's own, so Qt's trash is <folder>/data/Trash. With usable false the data
// folder lies below a file, and no trash can be made there.
class OwnTrash final
{
public:
    explicit OwnTrash(bool usable = true)
        : m_data(m_folder.filePath(usable ? u"data"_s : u"file/data"_s))
        , m_xdg(qgetenv("XDG_DATA_HOME"))
        , m_home(qgetenv("HOME"))
    {
        QDir(m_folder.path()).mkpath(u"home"_s);
        if (!usable)
            testing::writeFile(m_folder.filePath(u"file"_s));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data));
        qputenv("HOME", QFile::encodeName(m_folder.filePath(u"home"_s)));
    }
    ~OwnTrash()
    {
        // An empty XDG_DATA_HOME counts as none.
        qputenv("XDG_DATA_HOME", m_xdg);
        qputenv("HOME", m_home);
    }
    OwnTrash(const OwnTrash &) = delete;
    OwnTrash &operator=(const OwnTrash &) = delete;

    // The names in the trash, and the names its records are about, sorted.
    QStringList files() const { return entries(u"files"_s); }
    QStringList records() const { return entries(u"info"_s).replaceInStrings(u".trashinfo"_s, QString()); }
    QString path(const QString &name) const { return m_data + u"/Trash/files/"_s + name; }

private:
    QStringList entries(const QString &folder) const
    {
        QStringList names = QDir(m_data + u"/Trash/"_s + folder)
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

    QTemporaryDir m_folder;
    QString m_data;
    QByteArray m_xdg;
    QByteArray m_home;
};

// A PC folder as a user's looks, shown on the PC page: a.txt, the folders empty and 子
// (with 子/深/b.txt), gone.txt, link (to a folder elsewhere) and note (to keep.txt there).
struct PcFolder
{
    explicit PcFolder(Application &app)
    {
        QDir(folder.path()).mkpath(u"子/深"_s);
        QDir(folder.path()).mkpath(u"empty"_s);
        for (const QString &name : { u"a.txt"_s, u"子/深/b.txt"_s, u"gone.txt"_s })
            testing::writeFile(dir().filePath(name), "x");
        testing::writeFile(elsewhere.filePath(u"keep.txt"_s), "kept");
        QFile::link(elsewhere.path(), dir().filePath(u"link"_s));
        QFile::link(elsewhere.filePath(u"keep.txt"_s), dir().filePath(u"note"_s));
        user::openPcFolder(app, folder.path());
        list = app.window().pc().list();
    }

    QDir dir() const { return QDir(folder.path()); }
    QStringList left() const
    {
        QStringList names = dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    // Elsewhere is as it was: no link was followed.
    bool elsewhereKept() const { return testing::readFile(elsewhere.filePath(u"keep.txt"_s)) == "kept"; }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QTreeView *list = nullptr;
};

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
    void trashUnusable_data();
    void trashUnusable();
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
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("asked");
    QTest::newRow("phone") << int(MainWindow::phonePage) << deleteKey << question;
    // The phone has no trash: Shift+Delete is its Delete.
    QTest::newRow("phone, shift") << int(MainWindow::phonePage) << deleteForGoodKey << question;
    QTest::newRow("pc") << int(MainWindow::pcPage) << deleteKey << trashQuestion;
    QTest::newRow("pc, shift") << int(MainWindow::pcPage) << deleteForGoodKey << question;
}

// Fault: anything sent, deleted or put in the trash without a Yes.
void TestEntryCommands::deleteAnsweredNo()
{
    QFETCH(int, page);
    QFETCH(QKeySequence, key);
    QFETCH(QString, asked);
    const OwnTrash trash;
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
    QTest::keySequence(p.window().currentList(), key);
    QCOMPARE(p.t.prompter.shown, QStringList { asked });
    QCOMPARE(p.requests(), QStringList());
    QVERIFY(QFileInfo::exists(kept));
    QCOMPARE(trash.files(), QStringList());
}

void TestEntryCommands::deleteOnThePc_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("shown"); // the question, then any notice
    QTest::addColumn<QString>("named"); // under the question
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("trashed");

    QTest::newRow("delete: to the trash, folders and links too")
        << deleteKey << QStringList { u"a.txt"_s, u"empty"_s, u"link"_s, u"note"_s, u"子"_s }
        << QStringList { trashQuestion } << u"将移到回收站 5 项:\nempty/\nlink\n子/\na.txt\nnote"_s
        << QStringList { u"gone.txt"_s } << QStringList { u"a.txt"_s, u"empty"_s, u"link"_s, u"note"_s, u"子"_s };
    QTest::newRow("shift+delete: for good, each folder with the files it holds")
        << deleteForGoodKey << QStringList { u"a.txt"_s, u"empty"_s, u"link"_s, u"子"_s } << QStringList { question }
        << u"将删除 4 项:\nempty/(含 0 个文件)\nlink\n子/(含 1 个文件)\na.txt"_s
        << QStringList { u"gone.txt"_s, u"note"_s } << QStringList();
    QTest::newRow("an entry gone since it was listed")
        << deleteKey << QStringList { u"a.txt"_s, u"gone.txt"_s }
        << QStringList { trashQuestion, u"以下项目未能删除:\n<folder>/gone.txt"_s }
        << u"将移到回收站 2 项:\na.txt\ngone.txt"_s << QStringList { u"empty"_s, u"link"_s, u"note"_s, u"子"_s }
        << QStringList { u"a.txt"_s };
}

// Fault: a PC delete that bypasses the trash (or uses it for Shift+Delete), leaves
// folders alone, follows a link into what it points to, keeps no record to restore from,
// asks without naming what goes and where, hides how many files a folder takes along,
// stops at the first failure or fails in silence.
void TestEntryCommands::deleteOnThePc()
{
    QFETCH(QKeySequence, key);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, shown);
    QFETCH(QString, named);
    QFETCH(QStringList, left);
    QFETCH(QStringList, trashed);
    const OwnTrash trash;
    PhoneShown p;
    QVERIFY(p.ok);
    const PcFolder pc(p.app());
    QCOMPARE(pc.list->model()->rowCount(), 6);
    user::selectRows(pc.list, selected);
    // Vanished after it was listed: it cannot be deleted any more.
    if (selected.contains(u"gone.txt"_s))
        QVERIFY(QFile::remove(pc.dir().filePath(u"gone.txt"_s)));

    p.t.prompter.queueYesNo(true);
    pc.list->setFocus();
    QTest::keySequence(pc.list, key);
    shown.replaceInStrings(u"<folder>"_s, QDir::toNativeSeparators(pc.dir().path()));
    QCOMPARE(p.t.prompter.shown, shown);
    QCOMPARE(p.t.prompter.informativeTexts.value(0), named);
    QCOMPARE(pc.left(), left);
    QCOMPARE(pc.list->model()->rowCount(), left.size());
    QCOMPARE(trash.files(), trashed);
    QCOMPARE(trash.records(), trashed);
    if (trashed.contains(u"子"_s))
        QCOMPARE(testing::readFile(trash.path(u"子/深/b.txt"_s)), QByteArray("x"));
    QVERIFY(pc.elsewhereKept());
    QCOMPARE(p.requests(), QStringList());
}

void TestEntryCommands::trashUnusable_data()
{
    QTest::addColumn<bool>("forGood"); // the answer to the offer
    QTest::newRow("deleted for good") << true;
    QTest::newRow("kept") << false;
}

// Fault: entries the trash cannot take deleted for good unasked, passed over in silence,
// or (as Qt 6.4 does when it cannot make the trash) moved into a folder "files" of the
// working folder and reported as in the trash.
void TestEntryCommands::trashUnusable()
{
    QFETCH(bool, forGood);
    const OwnTrash trash(false);
    PhoneShown p;
    QVERIFY(p.ok);
    const PcFolder pc(p.app());
    user::selectRows(pc.list, { u"a.txt"_s, u"子"_s });
    p.t.prompter.queueYesNo(true);
    p.t.prompter.queueYesNo(forGood);
    p.window().actions().remove()->trigger();
    QCOMPARE(p.t.prompter.shown,
        (QStringList { trashQuestion,
            u"以下项目无法移到回收站(它们所在的文件系统没有回收站,或者回收站无法写入)。要把它们永久删除吗?删除后不可恢复。"_s }));
    QCOMPARE(p.t.prompter.informativeTexts.value(1), u"将删除 2 项:\n子/(含 1 个文件)\na.txt"_s);
    QCOMPARE(pc.left().contains(u"a.txt"_s), !forGood);
    QCOMPARE(pc.left().contains(u"子"_s), !forGood);
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(u"files/a.txt"_s)));
}

// Fault: a question box as tall as the thousands of names selected.
void TestEntryCommands::deleteQuestionNamesAtMostTen()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names.append(u"f%1"_s.arg(i));
    QCOMPARE(deleteQuestion::deletionText(names),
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
