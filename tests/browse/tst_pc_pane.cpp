// The PC page: the list of a prepared folder with its icons and order, the drive box,
// the folder tree and the desktop button, select all, the context menu and the keys.
#include "TestApp.h"
#include "browse/PcPane.h"
#include "platform/FileTypeIcons.h"
#include "platform/PcFolders.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/TopBar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
bool writeFile(const QString &path, const QByteArray &content = {})
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The real application with a home folder of its own, on the PC page.
struct PcFixture
{
    PcFixture()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        t.start();
        window().activateWindow();
        windowActive = QTest::qWaitForWindowActive(&window());
    }

    MainWindow &window() { return t.app->window(); }
    PcPage &page() { return window().pc(); }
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

    QTemporaryDir home;
    TestApp t;
    bool windowActive = false;
};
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
    QTest::newRow("enter on a file stays")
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
}

QTEST_MAIN(TestPcPane)
#include "tst_pc_pane.moc"
