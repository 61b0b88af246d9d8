// Copy, cut and paste end to end: the real window's actions against the phone peer on
// loopback, both directions, with the bytes compared on each side.
#include "PhonePeer.h"
#include "TestApp.h"
#include "TestPorts.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "link/PhoneLink.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int waitMs = 20000;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

struct Both
{
    Both()
    {
        t.start();
        phone = std::make_unique<PhonePeer>(phoneRoot.path(), u"E2E"_s, testing::loopbackNetwork(t.portBase));
    }

    bool connect()
    {
        return phone->start()
            && QTest::qWaitFor(
                [this] {
                    return phone->isConnected() && !app().link().phoneAddress().isEmpty()
                        && !app().link().phoneDataAddress().isEmpty();
                },
                waitMs);
    }

    Application &app() { return *t.app; }
    MainWindow &window() { return t.app->window(); }
    void showPage(int page) { window().tabBar()->setCurrentIndex(page); }

    bool openPhone(const QString &folder)
    {
        showPage(MainWindow::phonePage);
        window().phone().pathBox()->setText(folder);
        QSignalSpy shown(&app().phoneFolder(), &QAbstractItemModel::modelReset);
        app().phonePane().refresh();
        return shown.wait(waitMs);
    }

    void openPc(const QString &folder)
    {
        showPage(MainWindow::pcPage);
        QTreeView *tree = window().pc().folderTree();
        tree->setCurrentIndex(qobject_cast<QFileSystemModel *>(tree->model())->index(folder));
        app().pcPane().listCurrentFolder();
    }

    static void select(QListView *list, const QStringList &names)
    {
        list->selectionModel()->clearSelection();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (names.contains(list->model()->index(row, 0).data().toString()))
                list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
        }
    }

    QStringList phoneRows()
    {
        QStringList rows;
        for (int row = 0; row < app().phoneFolder().rowCount(); ++row)
            rows.append(app().phoneFolder().row(row).name);
        return rows;
    }

    void trigger(QAction *action) { action->trigger(); }

    TestApp t;
    QTemporaryDir phoneRoot;
    std::unique_ptr<PhonePeer> phone;
};
} // namespace

class TestPasteWithPeer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripAndCuts();
};

// Fault: an upload or a download altering bytes (a Chinese name, a file of several
// MiB), a cut leaving the file on the phone or not whole on the PC, a move within the
// phone losing or misplacing files.
void TestPasteWithPeer::roundTripAndCuts()
{
    Both b;
    QTemporaryDir pcFrom;
    QTemporaryDir pcBack;
    QTemporaryDir pcCut;
    QByteArray big(4 * 1024 * 1024 + 3, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
    const QList<std::pair<QString, QByteArray>> files = {
        { u"a.txt"_s, "alpha" },
        { u"中文名称.txt"_s, u"你好,手机"_s.toUtf8() },
        { u"big.bin"_s, big },
    };
    QStringList names;
    for (const auto &[name, content] : files) {
        QVERIFY(writeFile(pcFrom.filePath(name), content));
        names.append(name);
    }
    QVERIFY(QDir(b.phoneRoot.path()).mkdir(u"Music"_s));
    QVERIFY(b.connect());
    EditActions &actions = b.window().actions();

    // PC to phone.
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    b.openPc(pcFrom.path());
    Both::select(b.window().pc().list(), names);
    b.trigger(actions.copy());
    b.showPage(MainWindow::phonePage);
    b.trigger(actions.paste());
    QTRY_COMPARE_WITH_TIMEOUT(b.app().transferRun().uploadIndex, 0, waitMs);
    for (const auto &[name, content] : files)
        QVERIFY2(readFile(b.phoneRoot.filePath(name)) == content, qPrintable(name));
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows().size(), 4, waitMs);
    QVERIFY(!b.app().progressWindow().isVisible());

    // Phone back to another PC folder.
    Both::select(b.window().phone().list(), names);
    b.trigger(actions.copy());
    b.openPc(pcBack.path());
    b.trigger(actions.paste());
    QVERIFY(b.app().progressWindow().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().progressWindow().isVisible(), waitMs);
    for (const auto &[name, content] : files)
        QVERIFY2(readFile(pcBack.filePath(name)) == content, qPrintable(name));
    QCOMPARE(b.window().pc().list()->model()->rowCount(), 3);

    // Cut a phone file to the PC.
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    Both::select(b.window().phone().list(), { u"a.txt"_s });
    b.trigger(actions.cut());
    b.openPc(pcCut.path());
    b.trigger(actions.paste());
    QTRY_VERIFY_WITH_TIMEOUT(!b.app().progressWindow().isVisible(), waitMs);
    QCOMPARE(readFile(pcCut.filePath(u"a.txt"_s)), QByteArray("alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(b.phoneRoot.filePath(u"a.txt"_s)), waitMs);

    // Cut phone files into another phone folder.
    QVERIFY(b.openPhone(u"/sdcard/"_s));
    Both::select(b.window().phone().list(), { u"中文名称.txt"_s, u"big.bin"_s });
    b.trigger(actions.cut());
    QVERIFY(b.openPhone(u"/sdcard/Music/"_s));
    b.trigger(actions.paste());
    QTRY_COMPARE_WITH_TIMEOUT(b.phoneRows().size(), 2, waitMs);
    QCOMPARE(b.app().transferRun().uploadIndex, 0);
    QCOMPARE(readFile(b.phoneRoot.filePath(u"Music/big.bin"_s)), big);
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"big.bin"_s)));
    QVERIFY(!QFile::exists(b.phoneRoot.filePath(u"中文名称.txt"_s)));
    QVERIFY(b.t.prompter.shown.isEmpty());
}

QTEST_MAIN(TestPasteWithPeer)
#include "tst_paste_with_peer.moc"
