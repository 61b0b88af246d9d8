// The PC page: the list of a prepared folder with its icons and order, the drive box,
// the folder tree and the desktop button, select all, the context menu and the keys;
// opening rows, the path box, following the folder, new folder and rename on disk, the
// details view's sort on both lists, the page keys and what the window remembers.
#include "TestApp.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "app/WindowMemory.h"
#include "browse/PcListModel.h"
#include "browse/PcPane.h"
#include "browse/PhonePane.h"
#include "browse/RowOrder.h"
#include "settings/Settings.h"
#include "platform/FileTypeIcons.h"
#include "platform/PcFolders.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
using testing::writeFile;

// The real application with a home folder of its own, on the PC page.
struct PcFixture
{
    PcFixture()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        t.start();
        started();
    }

    // A second start, with the set.ini an earlier one left in settingsFolder.
    explicit PcFixture(const QString &settingsFolder)
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        QFile::copy(QDir(settingsFolder).filePath(u"set.ini"_s), t.folder.filePath(u"set.ini"_s));
        t.start();
        started();
    }

    void started()
    {
        window().activateWindow();
        windowActive = QTest::qWaitForWindowActive(&window());
    }

    MainWindow &window() { return t.app->window(); }
    PcPage &page() { return window().pc(); }
    PcPane &pane() { return t.app->pcPane(); }
    QTreeView *list() { return page().list(); }
    QString treeFolder() { return t.app->pcPane().currentFolder(); }
    QStringList rows()
    {
        QStringList names;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            names.append(list()->model()->index(row, 0).data().toString());
        return names;
    }
    // What the row's icon is: one of the pane's own, or the theme icon's family.
    QString iconKind(int row)
    {
        const QIcon icon = list()->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        FileTypeIcons &icons = t.app->icons();
        if (icon.cacheKey() == icons.folder().cacheKey())
            return u"folder"_s;
        if (icon.cacheKey() == icons.program().cacheKey())
            return u"program"_s;
        if (icon.cacheKey() == icons.document().cacheKey())
            return u"document"_s;
        return icon.name().section(u'-', 0, 0);
    }
    QList<int> selectedRows()
    {
        QList<int> selected;
        for (const QModelIndex &index : list()->selectionModel()->selectedRows())
            selected.append(index.row());
        std::sort(selected.begin(), selected.end());
        return selected;
    }

    // The names of the rows of list, in order.
    static QStringList names(const QTreeView *list)
    {
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown.append(list->model()->index(row, 0).data().toString());
        return shown;
    }
    void makeCurrent(const QString &name)
    {
        list()->setFocus();
        list()->setCurrentIndex(list()->model()->index(int(rows().indexOf(name)), 0));
    }
    QLineEdit *editor() { return list()->viewport()->findChild<QLineEdit *>(); }

    QTemporaryDir home;
    TestApp t;
    bool windowActive = false;
};

// Takes the files the desktop would be asked to open.
class DesktopOpener final : public QObject
{
    Q_OBJECT

public:
    DesktopOpener() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QStringList opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url.toLocalFile()); }
};

// Folders too, which QFile cannot open to set their time.
bool setTime(const QString &path, const QDateTime &time)
{
    const timespec times[2] = { { time.toSecsSinceEpoch(), 0 }, { time.toSecsSinceEpoch(), 0 } };
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Clicks the header of the details view over column.
void clickHeader(QTreeView *list, int column)
{
    QHeaderView *header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

class TestPcPane final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderListedInOrderWithIcons();
    void userVolumes_data();
    void userVolumes();
    void volumeTreeAndDesktop();
    void selectAllAndEditStates();
    void contextMenuOffersRename();
    void keys_data();
    void keys();
    void openRows_data();
    void openRows();
    void pathBox_data();
    void pathBox();
    void pathBoxCompletesFolders();
    void hiddenEntriesOnCtrlH();
    void followsTheFolder();
    void newFolderOnDisk_data();
    void newFolderOnDisk();
    void renameOnDisk_data();
    void renameOnDisk();
    void locateAsksForAPcFolder();
    void sortByColumn_data();
    void sortByColumn();
    void pageKeys_data();
    void pageKeys();
    void windowRemembers();
};

// Fault: files mixed in with folders, "10" sorted before "9" or by letter case, hidden
// entries shown, a link or shortcut shown as itself instead of its target, a picture or
// song shown as a blank page, "A.EXE" taken for a program.
void TestPcPane::folderListedInOrderWithIcons()
{
    PcFixture f;
    const QDir folder(f.home.filePath(u"listing"_s));
    QVERIFY(folder.mkpath(u"."_s));
    for (const QString &name : { u"b10"_s, u"B2"_s, u"a1"_s, u".hidden-dir"_s })
        QVERIFY(folder.mkdir(name));
    for (const QString &name : { u"file10.txt"_s, u"File9.txt"_s, u"pic.png"_s, u"song.mp3"_s, u"noext"_s, u"A.EXE"_s,
             u"tool.exe"_s, u".hidden.txt"_s, u"unknown.qqqzz"_s })
        QVERIFY(writeFile(folder.filePath(name)));
    QVERIFY(QFile::link(folder.filePath(u"tool.exe"_s), folder.filePath(u"tool-link"_s)));
    QVERIFY(QFile::link(folder.filePath(u"a1"_s), folder.filePath(u"dir-link"_s)));
    QVERIFY(QFile::link(folder.filePath(u"missing.png"_s), folder.filePath(u"dangling.png"_s)));
    QVERIFY(writeFile(folder.filePath(u"app.desktop"_s), "[Desktop Entry]\nType=Application\nExec=app\n"));
    QVERIFY(writeFile(folder.filePath(u"pic-shortcut.desktop"_s),
        "[Desktop Entry]\nType=Link\nURL=" + QUrl::fromLocalFile(folder.filePath(u"pic.png"_s)).toEncoded() + '\n'));

    f.t.app->pcPane().openFolder(folder.path());
    QCOMPARE(f.treeFolder(), folder.path());
    QCOMPARE(f.page().pathBox()->text(), QDir::toNativeSeparators(folder.path()));
    const QList<std::pair<QString, QString>> expected {
        { u"a1"_s, u"folder"_s },
        { u"B2"_s, u"folder"_s },
        { u"b10"_s, u"folder"_s },
        { u"dir-link"_s, u"folder"_s },
        { u"A.EXE"_s, u"application"_s },
        { u"app.desktop"_s, u"program"_s },
        { u"dangling.png"_s, u"image"_s },
        // The theme draws plain text as the blank page itself.
        { u"File9.txt"_s, u"document"_s },
        { u"file10.txt"_s, u"document"_s },
        { u"noext"_s, u"document"_s },
        { u"pic-shortcut.desktop"_s, u"image"_s },
        { u"pic.png"_s, u"image"_s },
        { u"song.mp3"_s, u"audio"_s },
        { u"tool-link"_s, u"program"_s },
        { u"tool.exe"_s, u"program"_s },
        { u"unknown.qqqzz"_s, u"document"_s },
    };
    QList<std::pair<QString, QString>> shown;
    for (int row = 0; row < f.list()->model()->rowCount(); ++row)
        shown.append({ f.rows().at(row), f.iconKind(row) });
    QCOMPARE(shown, expected);

    // A folder that cannot be read lists nothing, without a word.
    f.t.app->pcPane().listFolder(folder.filePath(u"no-such-folder"_s));
    QVERIFY(f.rows().isEmpty());
    QVERIFY(f.t.prompter.shown.isEmpty());
}

void TestPcPane::userVolumes_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("offered");
    QTest::newRow("root file system") << u"/"_s << true;
    QTest::newRow("home volume") << u"/home"_s << true;
    QTest::newRow("usb stick") << u"/media/user/STICK"_s << true;
    QTest::newRow("udisks mount") << u"/run/media/user/DISK"_s << true;
    QTest::newRow("proc") << u"/proc"_s << false;
    QTest::newRow("sys") << u"/sys"_s << false;
    QTest::newRow("shared memory") << u"/dev/shm"_s << false;
    QTest::newRow("runtime tmpfs") << u"/run/user/1000"_s << false;
    QTest::newRow("look-alike") << u"/mediax"_s << false;
}

// Fault: pseudo file systems offered as places for files, or removable media left out.
void TestPcPane::userVolumes()
{
    QFETCH(QString, root);
    QFETCH(bool, offered);
    QCOMPARE(pcfolders::isUserVolume(root, u"/home"_s), offered);
}

// Fault: the tree not starting at home, a volume or the desktop button not moving the
// tree and the list, a missing desktop folder leaving the pane nowhere.
void TestPcPane::volumeTreeAndDesktop()
{
    PcFixture f;
    QVERIFY(writeFile(f.home.filePath(u"at-home.txt"_s)));
    f.t.app->pcPane().listCurrentFolder();
    QCOMPARE(f.treeFolder(), f.home.path());
    QCOMPARE(f.rows(), QStringList { u"at-home.txt"_s });

    QComboBox *volumes = f.page().driveBox();
    QCOMPARE(volumes->itemData(0).toString(), u"/"_s);
    for (int i = 0; i < volumes->count(); ++i) {
        const QString root = volumes->itemData(i).toString();
        QVERIFY2(!root.startsWith(u"/proc"_s) && !root.startsWith(u"/sys"_s), qPrintable(root));
    }
    const QTemporaryDir stick;
    volumes->addItem(u"STICK"_s, stick.path());
    volumes->setCurrentIndex(volumes->count() - 1);
    QCOMPARE(f.treeFolder(), stick.path());
    QCOMPARE(f.page().pathBox()->text(), QDir::toNativeSeparators(stick.path()));
    volumes->setCurrentIndex(0);
    QCOMPARE(f.treeFolder(), u"/"_s);

    // No desktop folder: home instead.
    f.page().desktopButton()->click();
    QCOMPARE(f.treeFolder(), f.home.path());
    QVERIFY(QDir(f.home.path()).mkpath(u"Desktop"_s));
    QVERIFY(writeFile(f.home.filePath(u"Desktop/on-desktop.txt"_s)));
    f.page().desktopButton()->click();
    QCOMPARE(f.treeFolder(), f.home.filePath(u"Desktop"_s));
    QCOMPARE(f.rows(), QStringList { u"on-desktop.txt"_s });
    QCOMPARE(f.page().pathBox()->text(), QDir::toNativeSeparators(f.home.filePath(u"Desktop"_s)));
}

// Fault: "全选" only working on the phone page, or copy, cut and delete not following
// the PC list's selection.
void TestPcPane::selectAllAndEditStates()
{
    PcFixture f;
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        QVERIFY(writeFile(f.home.filePath(name)));
    f.t.app->pcPane().listCurrentFolder();
    MainWindow &w = f.window();
    const QList<QAction *> selectionActions { w.actions().copy(), w.actions().cut(), w.actions().remove() };

    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, { 300, f.list()->viewport()->height() - 10 });
    for (QAction *action : selectionActions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));

    w.actions().selectAll()->trigger();
    QCOMPARE(f.selectedRows(), (QList<int> { 0, 1, 2 }));
    QVERIFY(w.topBar().cutButton()->isEnabled());
    for (QAction *action : selectionActions)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));

    f.list()->clearSelection();
    QVERIFY(!w.actions().copy()->isEnabled());
    const QRect second = f.list()->visualRect(f.list()->model()->index(1, 0));
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(w.actions().copy()->isEnabled());
    QCOMPARE(f.selectedRows(), QList<int> { 1 });

    // They follow the list shown: the phone page's empty selection, whatever the hidden PC
    // list does meanwhile (a file appearing relists it), and the PC list's again on return.
    user::showPhonePage(*f.t.app);
    for (QAction *action : selectionActions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(writeFile(f.home.filePath(u"d"_s)));
    f.list()->selectAll();
    QTRY_COMPARE(f.list()->model()->rowCount(f.list()->rootIndex()), 4);
    for (QAction *action : selectionActions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    user::showPcPage(*f.t.app);
    for (QAction *action : selectionActions)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
}

// Fault: rename missing from the menu over the PC list, or the PC menu touching paste
// or thumbnails, which keep what the phone list and the clipboards gave them.
void TestPcPane::contextMenuOffersRename()
{
    PcFixture f;
    EditActions &actions = f.window().actions();
    actions.thumbnails()->setVisible(true);
    actions.paste()->setEnabled(true);
    QTest::mousePress(f.list()->viewport(), Qt::RightButton, {}, { 300, 300 });
    QVERIFY(actions.editMenu()->isVisible());
    QVERIFY(actions.rename()->isVisible());
    QVERIFY(actions.thumbnails()->isVisible());
    QVERIFY(actions.paste()->isEnabled());
    QVERIFY(!actions.copy()->isEnabled());
    actions.editMenu()->hide();
}

void TestPcPane::keys_data()
{
    QTest::addColumn<QString>("currentRow");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("focused");

    QTest::newRow("enter on a folder opens it")
        << u"sub"_s << QKeySequence(Qt::Key_Return) << u"sub"_s << u"超级列表框1"_s;
    QTest::newRow("keypad enter") << u"sub"_s << QKeySequence(Qt::Key_Enter) << u"sub"_s << u"超级列表框1"_s;
    QTest::newRow("enter on a file stays in the folder")
        << u"file.txt"_s << QKeySequence(Qt::Key_Return) << QString() << u"超级列表框1"_s;
    QTest::newRow("backspace goes up") << u"sub"_s << QKeySequence(Qt::Key_Backspace) << u".."_s << u"超级列表框1"_s;
    QTest::newRow("alt+up goes up") << u"sub"_s << QKeySequence(Qt::ALT | Qt::Key_Up) << u".."_s << u"超级列表框1"_s;
    QTest::newRow("ctrl+l to the path box")
        << u"sub"_s << QKeySequence(Qt::CTRL | Qt::Key_L) << QString() << u"电脑目录"_s;
}

// Fault: a key doing nothing, opening a file as a folder, or acting outside its list.
void TestPcPane::keys()
{
    QFETCH(QString, currentRow);
    QFETCH(QKeySequence, key);
    QFETCH(QString, folder);
    QFETCH(QString, focused);
    PcFixture f;
    QVERIFY(f.windowActive);
    const QDir start(f.home.filePath(u"start"_s));
    QVERIFY(start.mkpath(u"sub"_s));
    QVERIFY(writeFile(start.filePath(u"file.txt"_s)));
    f.t.app->pcPane().openFolder(start.path());
    f.list()->setFocus();
    f.list()->setCurrentIndex(f.list()->model()->index(int(f.rows().indexOf(currentRow)), 0));

    QTest::keySequence(f.list(), key);
    QCOMPARE(f.treeFolder(), QDir::cleanPath(start.filePath(folder)));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Up, the folder left is where the list stands.
    if (folder == u".."_s) {
        QCOMPARE(f.rows().value(filelist::currentRow(*f.list())), u"start"_s);
        QCOMPARE(f.selectedRows(), QList<int> { int(f.rows().indexOf(u"start"_s)) });
    }
}

void TestPcPane::openRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("folderAfter"); // relative to the start folder
    QTest::addColumn<QString>("opened"); // handed to the desktop
    QTest::addColumn<QString>("notice");

    QTest::newRow("double click on a folder") << u"sub"_s << true << u"sub"_s << QString() << QString();
    QTest::newRow("enter on a folder") << u"sub"_s << false << u"sub"_s << QString() << QString();
    QTest::newRow("double click on a file") << u"a b.txt"_s << true << QString() << u"a b.txt"_s << QString();
    QTest::newRow("enter on a file") << u"a b.txt"_s << false << QString() << u"a b.txt"_s << QString();
    QTest::newRow("a link to nothing") << u"gone"_s << true << QString() << QString()
                                       << u"没有打开 %1:\n它已不在,或者无法读取(比如指向不存在之处的链接)。"_s;
}

// Fault: a file opened as a folder or not at all, a folder handed to another program,
// a broken link handed on without a word.
void TestPcPane::openRows()
{
    QFETCH(QString, row);
    QFETCH(bool, byMouse);
    QFETCH(QString, folderAfter);
    QFETCH(QString, opened);
    QFETCH(QString, notice);
    PcFixture f;
    DesktopOpener desktop;
    const QDir start(f.home.filePath(u"start"_s));
    QVERIFY(start.mkpath(u"sub"_s));
    QVERIFY(writeFile(start.filePath(u"a b.txt"_s)));
    QVERIFY(QFile::link(start.filePath(u"nowhere"_s), start.filePath(u"gone"_s)));
    f.pane().openFolder(start.path());
    f.makeCurrent(row);
    if (byMouse) {
        const QRect place = f.list()->visualRect(f.list()->currentIndex());
        QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, {}, place.center());
    } else {
        QTest::keyClick(f.list(), Qt::Key_Return);
    }
    QCOMPARE(f.treeFolder(), QDir::cleanPath(start.filePath(folderAfter)));
    QCOMPARE(desktop.opened, opened.isEmpty() ? QStringList() : QStringList { start.filePath(opened) });
    QCOMPARE(f.t.prompter.shown,
        notice.isEmpty() ? QStringList() : QStringList { notice.arg(QDir::toNativeSeparators(start.filePath(row))) });
}

void TestPcPane::pathBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folderAfter"); // relative to home
    QTest::addColumn<QString>("notice"); // %1: the path named

    QTest::newRow("a full path") << u"<home>/start/sub"_s << u"start/sub"_s << QString();
    QTest::newRow("relative to the folder shown") << u"sub"_s << u"start/sub"_s << QString();
    QTest::newRow("up and across") << u"../other/"_s << u"other"_s << QString();
    QTest::newRow("home") << u"~"_s << QString() << QString();
    QTest::newRow("under home") << u"~/other"_s << u"other"_s << QString();
    QTest::newRow("a hidden folder") << u".hidden"_s << u"start/.hidden"_s << QString();
    QTest::newRow("missing") << u"nowhere"_s << u"start"_s << u"找不到文件夹:\n%1"_s;
    QTest::newRow("a file") << u"file.txt"_s << u"start"_s << u"这不是文件夹:\n%1"_s;
}

// Fault: the box read-only or ignoring Enter, a relative path taken from the program's
// working folder, a typed path that is no folder listed as an empty one or refused in
// silence, the box not showing the folder listed afterwards.
void TestPcPane::pathBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, folderAfter);
    QFETCH(QString, notice);
    PcFixture f;
    QVERIFY(f.windowActive);
    const QDir home(f.home.path());
    for (const QString &folder : { u"start/sub"_s, u"start/.hidden"_s, u"other"_s })
        QVERIFY(home.mkpath(folder));
    QVERIFY(writeFile(home.filePath(u"start/file.txt"_s)));
    f.pane().openFolder(home.filePath(u"start"_s));

    QTest::keySequence(f.list(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QLineEdit *box = f.page().pathBox();
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QString(typed).replace(u"<home>"_s, home.path()));
    QTest::keyClick(box, Qt::Key_Return);
    const QString expected = QDir::cleanPath(home.filePath(folderAfter));
    QCOMPARE(f.treeFolder(), expected);
    const QString named = QDir::toNativeSeparators(QDir::cleanPath(home.filePath(u"start/"_s + typed)));
    QCOMPARE(f.t.prompter.shown, notice.isEmpty() ? QStringList() : QStringList { notice.arg(named) });
    if (notice.isEmpty())
        QCOMPARE(box->text(), QDir::toNativeSeparators(expected));
    // Escape gives the box back to the folder listed.
    box->setFocus();
    QTest::keyClicks(box, u"xyz"_s);
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QDir::toNativeSeparators(expected));
}

// Fault: the path box offering nothing as a folder's name is typed, offering files, or
// not from the folder typed so far.
void TestPcPane::pathBoxCompletesFolders()
{
    PcFixture f;
    QVERIFY(f.windowActive);
    const QDir home(f.home.path());
    for (const QString &folder : { u"start/alpha"_s, u"start/also"_s, u"start/beta"_s })
        QVERIFY(home.mkpath(folder));
    QVERIFY(writeFile(home.filePath(u"start/alfile.txt"_s)));
    QLineEdit *box = f.page().pathBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, home.filePath(u"start/al"_s));
    QCompleter *completer = box->completer();
    QVERIFY(completer);
    const auto offered = [completer] {
        QStringList names;
        for (int row = 0; completer->setCurrentRow(row); ++row)
            names.append(completer->currentCompletion());
        return names;
    };
    // The folders are read on a thread of the model's own.
    QTRY_COMPARE(offered(), (QStringList { home.filePath(u"start/alpha"_s), home.filePath(u"start/also"_s) }));
    QTRY_VERIFY(completer->popup()->isVisible());
}

// Fault: hidden entries never shown, shown on the phone page's Ctrl+H, the key dead after
// the phone list's menu, not hidden again, or forgotten by the next start.
void TestPcPane::hiddenEntriesOnCtrlH()
{
    auto first = std::make_unique<PcFixture>();
    QVERIFY(first->windowActive);
    const QDir start(first->home.filePath(u"start"_s));
    QVERIFY(start.mkpath(u".config"_s));
    QVERIFY(writeFile(start.filePath(u".profile"_s)));
    QVERIFY(writeFile(start.filePath(u"shown.txt"_s)));
    first->pane().openFolder(start.path());
    QCOMPARE(first->rows(), QStringList { u"shown.txt"_s });

    // The phone list's menu leaves the key alive on the PC page.
    first->window().setCurrentPage(MainWindow::phonePage);
    first->t.app->phonePane().showContextMenu(first->window().mapToGlobal(QPoint(100, 100)));
    QVERIFY(!first->window().actions().showHidden()->isVisible());
    first->window().actions().editMenu()->hide();
    QTest::keySequence(first->window().phone().list(), QKeySequence(Qt::CTRL | Qt::Key_H));
    first->window().setCurrentPage(MainWindow::pcPage);
    QCOMPARE(first->rows(), QStringList { u"shown.txt"_s });
    first->list()->setFocus();
    QTest::keySequence(first->list(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QCOMPARE(first->rows(), (QStringList { u".config"_s, u".profile"_s, u"shown.txt"_s }));
    QVERIFY(first->window().actions().showHidden()->isChecked());
    const QString settingsFolder = first->t.folder.path();
    first->t.app.reset();

    PcFixture second(settingsFolder);
    second.pane().openFolder(start.path());
    QCOMPARE(second.rows(), (QStringList { u".config"_s, u".profile"_s, u"shown.txt"_s }));
    second.list()->setFocus();
    QTest::keySequence(second.list(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QCOMPARE(second.rows(), QStringList { u"shown.txt"_s });
}

// Fault: files another program makes or removes never showing, F5 not listing the PC
// folder again, a listing again losing the user's selection, the watch left on a folder
// no longer shown.
void TestPcPane::followsTheFolder()
{
    PcFixture f;
    const QDir start(f.home.filePath(u"start"_s));
    QVERIFY(start.mkpath(u"."_s));
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        QVERIFY(writeFile(start.filePath(name)));
    f.pane().openFolder(start.path());
    f.makeCurrent(u"c"_s);
    f.list()->selectionModel()->select(
        f.list()->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QVERIFY(writeFile(start.filePath(u"new"_s)));
    QTRY_COMPARE(f.rows(), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"new"_s }));
    QVERIFY(QFile::remove(start.filePath(u"a"_s)));
    QTRY_COMPARE(f.rows(), (QStringList { u"b"_s, u"c"_s, u"new"_s }));
    QCOMPARE(f.selectedRows(), (QList<int> { 0, 1 }));
    QCOMPARE(f.list()->currentIndex().row(), 1);

    // F5 lists at once what the watch has not reported yet.
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QVERIFY(writeFile(start.filePath(u"0"_s)));
    QTest::keyClick(f.list(), Qt::Key_F5);
    QCOMPARE(f.rows(), (QStringList { u"0"_s, u"b"_s, u"c"_s, u"new"_s }));

    // Another folder shown: changes in the first no longer list anything.
    f.pane().openFolder(f.home.path());
    QVERIFY(writeFile(start.filePath(u"later"_s)));
    QTest::qWait(PcPane::followDelayMs * 3);
    QCOMPARE(f.rows(), QStringList { u"start"_s });
}

void TestPcPane::newFolderOnDisk_data()
{
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<QString>("notice");

    QTest::newRow("named") << std::optional(u"新 文件夹"_s) << QStringList { u"新 文件夹"_s, u"taken"_s } << QString();
    QTest::newRow("cancelled") << std::optional<QString>() << QStringList { u"taken"_s } << QString();
    QTest::newRow("empty") << std::optional(QString()) << QStringList { u"taken"_s } << QString();
    QTest::newRow("name taken") << std::optional(u"taken"_s) << QStringList { u"taken"_s }
                                << u"没有新建文件夹:已有同名的文件或文件夹\n<start>/taken"_s;
    QTest::newRow("a path") << std::optional(u"a/b"_s) << QStringList { u"taken"_s }
                            << u"没有新建文件夹 a/b:\n名字不能是 . 或 ..,也不能含有 / 。"_s;
}

// Fault: the PC page's new folder asking the phone or doing nothing, a folder made
// outside the folder shown, an existing entry or a path taken for a name in silence, the
// new folder not selected to be seen.
void TestPcPane::newFolderOnDisk()
{
    QFETCH(std::optional<QString>, typed);
    QFETCH(QStringList, rowsAfter);
    QFETCH(QString, notice);
    PcFixture f;
    QVERIFY(f.windowActive);
    const QDir start(f.home.filePath(u"start"_s));
    QVERIFY(start.mkpath(u"."_s));
    QVERIFY(writeFile(start.filePath(u"taken"_s)));
    f.pane().openFolder(start.path());
    f.t.prompter.queueText(typed);
    QTest::keySequence(f.list(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QCOMPARE(f.t.prompter.inputTitles, QStringList { u"文件夹名"_s });
    QCOMPARE(f.rows(), rowsAfter);
    QCOMPARE(f.t.prompter.shown.mid(1),
        notice.isEmpty() ? QStringList()
                         : QStringList { QString(notice).replace(u"<start>"_s, QDir::toNativeSeparators(start.path())) });
    if (rowsAfter.size() == 2) {
        QVERIFY(QFileInfo(start.filePath(*typed)).isDir());
        QCOMPARE(f.selectedRows(), QList<int> { 0 });
    }
    QCOMPARE(QDir(f.home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList { u"start"_s });
}

void TestPcPane::renameOnDisk_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<QString>("notice");

    QTest::newRow("a file") << u"a.txt"_s << u"z.txt"_s << QStringList { u"sub"_s, u"b.txt"_s, u"z.txt"_s } << QString();
    QTest::newRow("a folder") << u"sub"_s << u"文件夹"_s << QStringList { u"文件夹"_s, u"a.txt"_s, u"b.txt"_s }
                              << QString();
    QTest::newRow("onto another file") << u"a.txt"_s << u"b.txt"_s << QStringList { u"sub"_s, u"a.txt"_s, u"b.txt"_s }
                                       << u"没有更名:已有同名的文件或文件夹\n<start>/b.txt"_s;
    QTest::newRow("into a folder") << u"a.txt"_s << u"sub/a.txt"_s
                                   << QStringList { u"sub"_s, u"a.txt"_s, u"b.txt"_s }
                                   << u"没有更名为 sub/a.txt:\n名字不能是 . 或 ..,也不能含有 / 。"_s;
    QTest::newRow("unchanged") << u"a.txt"_s << u"a.txt"_s << QStringList { u"sub"_s, u"a.txt"_s, u"b.txt"_s }
                               << QString();
}

// Fault: F2 dead on the PC page, a rename replacing another file in silence or moving
// the entry out of the folder, the disk and the list disagreeing afterwards.
void TestPcPane::renameOnDisk()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, rowsAfter);
    QFETCH(QString, notice);
    PcFixture f;
    QVERIFY(f.windowActive);
    const QDir start(f.home.filePath(u"start"_s));
    QVERIFY(start.mkpath(u"sub"_s));
    QVERIFY(writeFile(start.filePath(u"a.txt"_s), "a"));
    QVERIFY(writeFile(start.filePath(u"b.txt"_s), "b"));
    f.pane().openFolder(start.path());
    f.makeCurrent(row);
    QTest::keyClick(f.list(), Qt::Key_F2);
    QTRY_VERIFY(f.editor() && f.editor()->isVisible());
    QCOMPARE(f.editor()->text(), row);
    f.editor()->setText(typed);
    QTest::keyClick(f.editor(), Qt::Key_Return);
    // The edit is committed once the key has been handled.
    QTRY_COMPARE(f.pane().model().editableRow(), -1);
    QCOMPARE(f.rows(), rowsAfter);
    QCOMPARE(start.entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::DirsFirst | QDir::Name), rowsAfter);
    QCOMPARE(f.t.prompter.shown,
        notice.isEmpty() ? QStringList()
                         : QStringList { QString(notice).replace(u"<start>"_s, QDir::toNativeSeparators(start.path())) });
    // The other file is what it was.
    QFile b(start.filePath(u"b.txt"_s));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("b"));
    // The caption is not editable once the edit is over.
    QTest::keyClick(f.list(), Qt::Key_A);
    QVERIFY(!f.editor() || !f.editor()->isVisible());
}

// Fault: "定位目录" on the PC page asking for a phone folder, or the folder picked in the
// desktop's dialog not shown.
void TestPcPane::locateAsksForAPcFolder()
{
    PcFixture f;
    const QDir home(f.home.path());
    QVERIFY(home.mkpath(u"picked"_s));
    f.window().actions().locate()->trigger();
    auto *dialog = f.window().findChild<QFileDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QCOMPARE(dialog->directory().absolutePath(), home.path());
    dialog->selectFile(home.filePath(u"picked"_s));
    static_cast<QDialog *>(dialog)->accept();
    QCOMPARE(f.treeFolder(), home.filePath(u"picked"_s));
    QVERIFY(f.t.prompter.shown.isEmpty());
}

void TestPcPane::sortByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("name") << int(roworder::nameColumn) << 1
                          << QStringList { u"Dir2"_s, u"dir10"_s, u"a.JPG"_s, u"b.txt"_s, u"track2.mp3"_s,
                                 u"track10.mp3"_s };
    QTest::newRow("name, descending")
        << int(roworder::nameColumn) << 2
        << QStringList { u"dir10"_s, u"Dir2"_s, u"track10.mp3"_s, u"track2.mp3"_s, u"b.txt"_s, u"a.JPG"_s };
    QTest::newRow("size") << int(roworder::sizeColumn) << 1
                          << QStringList { u"Dir2"_s, u"dir10"_s, u"track2.mp3"_s, u"a.JPG"_s, u"b.txt"_s,
                                 u"track10.mp3"_s };
    QTest::newRow("size, descending")
        << int(roworder::sizeColumn) << 2
        << QStringList { u"dir10"_s, u"Dir2"_s, u"track10.mp3"_s, u"b.txt"_s, u"a.JPG"_s, u"track2.mp3"_s };
    QTest::newRow("modified") << int(roworder::modifiedColumn) << 1
                              << QStringList { u"Dir2"_s, u"dir10"_s, u"track2.mp3"_s, u"b.txt"_s, u"track10.mp3"_s,
                                     u"a.JPG"_s };
    QTest::newRow("type") << int(roworder::typeColumn) << 1
                          << QStringList { u"Dir2"_s, u"dir10"_s, u"a.JPG"_s, u"track2.mp3"_s, u"track10.mp3"_s,
                                 u"b.txt"_s };
}

// The same folder on the PC and on the phone, sorted by a click on a column's header.
// Fault: names compared as text ("track10" before "track2"), folders mixed among the
// files, sizes or times compared as text, a list left unsorted, the phone's listed
// sizes and times not used.
void TestPcPane::sortByColumn()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QStringList, order);
    PcFixture f;
    const QDir pc(f.home.filePath(u"pc"_s));
    const QDateTime day(QDate(2024, 5, 1), QTime(12, 0));
    struct Entry
    {
        QString name;
        qint64 size; // -1: a folder
        int hour;
    };
    const QList<Entry> entries { { u"dir10"_s, -1, 2 }, { u"Dir2"_s, -1, 1 }, { u"track10.mp3"_s, 300, 3 },
        { u"track2.mp3"_s, 20, 1 }, { u"b.txt"_s, 100, 2 }, { u"a.JPG"_s, 100, 4 } };
    QString folders;
    QString files;
    QStringList sizes;
    QStringList times;
    for (const Entry &entry : entries) {
        const QString path = pc.filePath(entry.name);
        if (entry.size < 0) {
            QVERIFY(pc.mkpath(entry.name));
            folders += (folders.isEmpty() ? QString() : u"|"_s) + u"/sdcard/x/"_s + entry.name;
        } else {
            QVERIFY(writeFile(path, QByteArray(entry.size, 'x')));
            QVERIFY(setTime(path, day.addSecs(3600 * entry.hour)));
            files += (files.isEmpty() ? QString() : u"|文件|"_s) + u"/sdcard/x/"_s + entry.name;
            sizes.append(QString::number(entry.size));
            times.append(day.addSecs(3600 * entry.hour).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        }
    }
    // Folders' own times on the PC in the order of their names; the phone lists none.
    QVERIFY(setTime(pc.filePath(u"Dir2"_s), day));
    QVERIFY(setTime(pc.filePath(u"dir10"_s), day.addSecs(60)));
    f.pane().openFolder(pc.path());
    const QString sep = u"*目录与文件*"_s;
    f.t.app->phonePane().showListing(folders + sep + files + sep + sizes.join(u';') + sep + times.join(u';'));

    for (const int page : { MainWindow::pcPage, MainWindow::phonePage }) {
        f.window().setCurrentPage(page);
        QTreeView *list = f.window().currentList();
        f.window().actions().detailsMode()->trigger();
        QVERIFY(!list->header()->isHidden());
        // From another column, the first click sorts up, the second down.
        clickHeader(list, (column + 1) % roworder::columnCount);
        for (int click = 0; click < clicks; ++click)
            clickHeader(list, column);
        QCOMPARE(PcFixture::names(list), order);
        // The other columns say what was sorted by.
        const int rowOfB = int(PcFixture::names(list).indexOf(u"b.txt"_s));
        QCOMPARE(list->model()->index(rowOfB, roworder::sizeColumn).data().toString(), u"100B"_s);
        QCOMPARE(list->model()->index(rowOfB, roworder::typeColumn).data().toString(), u"TXT 文件"_s);
        QVERIFY(list->model()->index(rowOfB, roworder::modifiedColumn).data().toString().startsWith(u"2024-05-01 14:00"_s));
    }
}

void TestPcPane::pageKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("to");

    const int pc = MainWindow::pcPage;
    const int phone = MainWindow::phonePage;
    QTest::newRow("ctrl+tab") << pc << QKeySequence(Qt::CTRL | Qt::Key_Tab) << phone;
    QTest::newRow("ctrl+tab wraps") << phone << QKeySequence(Qt::CTRL | Qt::Key_Tab) << pc;
    QTest::newRow("ctrl+shift+tab") << phone << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << pc;
    QTest::newRow("ctrl+page down") << pc << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << phone;
    QTest::newRow("ctrl+page up") << phone << QKeySequence(Qt::CTRL | Qt::Key_PageUp) << pc;
    QTest::newRow("alt+2") << pc << QKeySequence(Qt::ALT | Qt::Key_2) << phone;
    QTest::newRow("alt+1") << phone << QKeySequence(Qt::ALT | Qt::Key_1) << pc;
    QTest::newRow("alt+1 stays") << pc << QKeySequence(Qt::ALT | Qt::Key_1) << pc;
}

// Fault: a key that does not switch, switches the wrong way, or is taken by the list.
void TestPcPane::pageKeys()
{
    QFETCH(int, from);
    QFETCH(QKeySequence, key);
    QFETCH(int, to);
    PcFixture f;
    QVERIFY(f.windowActive);
    f.window().setCurrentPage(from);
    QTreeView *list = f.window().currentList();
    list->setFocus();
    QTest::keySequence(list, key);
    QCOMPARE(f.window().currentPage(), to);
}

// Fault: the next start opening home (or a folder since gone) instead of the folder
// shown last, forgetting the details view or the tree's width, or the modes of the two
// lists mixed up.
void TestPcPane::windowRemembers()
{
    auto first = std::make_unique<PcFixture>();
    const QString settingsFolder = first->t.folder.path();
    const QString shown = first->home.filePath(u"kept"_s);
    QVERIFY(QDir().mkpath(shown));
    first->pane().openFolder(shown);
    first->window().setCurrentPage(MainWindow::phonePage);
    first->window().actions().detailsMode()->trigger();
    first->page().chooseTreeWidth(200);
    first->t.app.reset();

    PcFixture second(settingsFolder);
    QCOMPARE(second.treeFolder(), shown);
    QCOMPARE(filelist::mode(second.window().phone().list()), filelist::Mode::details);
    QCOMPARE(filelist::mode(second.list()), filelist::Mode::list);
    QCOMPARE(second.page().folderTree()->width(), 200);
    second.window().setCurrentPage(MainWindow::phonePage);
    QVERIFY(second.window().actions().detailsMode()->isChecked());
    second.window().setCurrentPage(MainWindow::pcPage);
    QVERIFY(second.window().actions().listMode()->isChecked());

    // A folder gone since is no place to start from.
    second.t.app.reset();
    QVERIFY(QDir(shown).removeRecursively());
    PcFixture third(second.t.folder.path());
    QCOMPARE(third.treeFolder(), third.home.path());
}

QTEST_MAIN(TestPcPane)
#include "tst_pc_pane.moc"
