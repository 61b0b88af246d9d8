// The program against the phone peer on loopback: listing a folder the peer serves,
// uploading into it, moving inside it and exchanging texts, each flow whole.
#include "AppWithPhonePeer.h"
#include "DesktopDrop.h"
#include "PhonePeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "textx/TextExchange.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "ui/TextWindow.h"
#include "ui/TopBar.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int waitMs = 10000;

struct EndToEnd final : AppWithPhonePeer
{
    EndToEnd()
        : AppWithPhonePeer(u"E2E1"_s)
    {
    }
};
} // namespace

class TestPeerFlows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listAndUpload();
    void moveInsideThePhone();
    void deleteCreateAndRename();
    void dropIntoThePhone();
    void textsBothWays();
};

// Fault: the program and the peer disagreeing on the listing's layout, on upload
// frames (a file holding the end marker, one of many chunks), or on the upload's
// replies, so files arrive altered or the upload never ends.
void TestPeerFlows::listAndUpload()
{
    EndToEnd e;
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"DCIM/p.jpg"_s), "picture"));
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"旧.txt"_s), "old"));
    // The owner recorded for the peer's identifier shows once it has listed a folder.
    QVERIFY(e.app().settings().writeSetting(u"手机登记", u"手机E2E1", u"测试者"));
    QVERIFY(e.connect());

    QVERIFY(e.open(u"/sdcard/"_s));
    QCOMPARE(e.phoneRows(), (QStringList { u"DCIM"_s, u"旧.txt"_s }));
    QCOMPARE(e.app().phoneFolder().folderCount(), 1);
    QCOMPARE(e.app().phoneFolder().row(1).size, 3);
    QCOMPARE(e.window().topBar().connectionHint()->text(), u"当前连接手机:测试者"_s);

    QByteArray big(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
    big.insert(1024 * 1024, frame::endMarker.toByteArray());
    const QList<std::pair<QString, QByteArray>> files {
        { u"a.txt"_s, "alpha" },
        { u"big.bin"_s, big },
        { u"图.jpg"_s, "x" + frame::endMarker.toByteArray() },
    };
    // Copied on the PC page, pasted on the phone page, as a user does.
    QStringList names;
    for (const auto &[name, content] : files) {
        QVERIFY(testing::writeFile(e.pcFolder.filePath(name), content));
        names.append(name);
    }
    user::copyPcFiles(e.app(), e.pcFolder.path(), names);
    user::pasteOnPhonePage(e.app());
    QVERIFY(e.t.app->progressWindow().isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!e.app().transfers().busy(), waitMs);
    QVERIFY(!e.t.app->progressWindow().isVisible());
    for (const auto &[name, content] : files)
        QVERIFY2(testing::readFile(e.phoneRoot.filePath(name)) == content, qPrintable(name));
    // The end of the upload lists the folder again, new files included.
    QTRY_COMPARE_WITH_TIMEOUT(e.phoneRows().size(), 5, waitMs);
    QCOMPARE(e.phoneRows().first(), u"DCIM"_s);
    for (const auto &[name, content] : files)
        QVERIFY2(e.phoneRows().contains(name), qPrintable(name));
    QVERIFY(e.t.prompter.shown.isEmpty());
}

// Fault: the program and the peer disagreeing on the move's paths or its reply, so the
// second file is not moved, a file lands in a folder other than the one shown, or the
// move never ends.
void TestPeerFlows::moveInsideThePhone()
{
    EndToEnd e;
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"DCIM/x.jpg"_s), "x"));
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"DCIM/y.jpg"_s), "y"));
    QVERIFY(QDir(e.phoneRoot.path()).mkdir(u"Music"_s));
    QVERIFY(e.connect());
    QVERIFY(e.open(u"/sdcard/DCIM/"_s));
    user::cutPhoneRows(e.app(), { u"x.jpg"_s, u"y.jpg"_s });
    QVERIFY(e.open(u"/sdcard/Music/"_s));
    QVERIFY(e.phoneRows().isEmpty());

    user::pasteOnPhonePage(e.app());
    QTRY_COMPARE_WITH_TIMEOUT(e.phoneRows(), (QStringList { u"x.jpg"_s, u"y.jpg"_s }), waitMs);
    QVERIFY(!e.app().transfers().busy());
    QCOMPARE(e.window().phone().pathBox()->text(), u"/sdcard/Music/"_s);
    QCOMPARE(testing::readFile(e.phoneRoot.filePath(u"Music/y.jpg"_s)), QByteArray("y"));
    QVERIFY(QDir(e.phoneRoot.filePath(u"DCIM"_s)).isEmpty());
}

// Fault: the program and the peer disagreeing on the paths of delete, new folder and
// rename (a folder's trailing "/", the rename pair), or a change not shown afterwards.
void TestPeerFlows::deleteCreateAndRename()
{
    EndToEnd e;
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"旧/内.txt"_s), "in"));
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"a.txt"_s), "a"));
    QVERIFY(testing::writeFile(e.phoneRoot.filePath(u"b.txt"_s), "b"));
    QVERIFY(e.connect());
    QVERIFY(e.open(u"/sdcard/"_s));
    QCOMPARE(e.phoneRows(), (QStringList { u"旧"_s, u"a.txt"_s, u"b.txt"_s }));
    QTreeView *list = e.window().phone().list();
    EditActions &actions = e.window().actions();
    e.window().setCurrentPage(MainWindow::phonePage);

    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
    e.t.prompter.queueYesNo(true);
    actions.remove()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(e.phoneRows(), QStringList { u"b.txt"_s }, waitMs);
    QVERIFY(!QFileInfo::exists(e.phoneRoot.filePath(u"旧"_s)));
    QVERIFY(!QFileInfo::exists(e.phoneRoot.filePath(u"a.txt"_s)));

    e.t.prompter.queueText(u"新"_s);
    actions.newFolder()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(e.phoneRows(), (QStringList { u"新"_s, u"b.txt"_s }), waitMs);
    QVERIFY(QFileInfo(e.phoneRoot.filePath(u"新"_s)).isDir());

    list->setCurrentIndex(list->model()->index(1, 0));
    actions.rename()->trigger();
    auto *editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(u"改.txt"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(e.phoneRows(), (QStringList { u"新"_s, u"改.txt"_s }), waitMs);
    QCOMPARE(testing::readFile(e.phoneRoot.filePath(u"改.txt"_s)), QByteArray("b"));
    QCOMPARE(e.t.prompter.shown.size(), 2);
}

// Fault: a dropped file announced or framed other than the peer expects, or landing in
// another folder than the one shown.
void TestPeerFlows::dropIntoThePhone()
{
    EndToEnd e;
    QVERIFY(QDir(e.phoneRoot.path()).mkdir(u"Up"_s));
    QVERIFY(e.connect());
    QVERIFY(e.open(u"/sdcard/Up/"_s));
    const QByteArray content = "dropped" + frame::endMarker.toByteArray();
    QVERIFY(testing::writeFile(e.pcFolder.filePath(u"落.bin"_s), content));
    QVERIFY(testing::dropFiles(e.window(), { e.pcFolder.filePath(u"落.bin"_s) }));

    QVERIFY(e.app().transfers().busy());
    QTRY_VERIFY_WITH_TIMEOUT(!e.app().transfers().busy(), waitMs);
    QCOMPARE(testing::readFile(e.phoneRoot.filePath(u"Up/落.bin"_s)), content);
    QTRY_COMPARE_WITH_TIMEOUT(e.phoneRows(), QStringList { u"落.bin"_s }, waitMs);
    QVERIFY(e.t.prompter.shown.isEmpty());
}

// Fault: a text from the phone not reaching the window, or the window's text not
// reaching the phone as typed.
void TestPeerFlows::textsBothWays()
{
    EndToEnd e;
    QVERIFY(e.connect());
    QSignalSpy received(e.phone.get(), &PhonePeer::textReceived);

    QVERIFY(e.phone->sendText(u"来自手机的链接 https://example.invalid/a|b"_s));
    QTRY_VERIFY_WITH_TIMEOUT(e.t.app->textExchange().window(), waitMs);
    TextWindow *window = e.t.app->textExchange().window();
    QCOMPARE(window->textBox->toPlainText(), u"来自手机的链接 https://example.invalid/a|b"_s);

    window->textBox->setPlainText(u"电脑回复\n第二行"_s);
    window->sendButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, waitMs);
    // A typed line break travels as the protocol's CR LF.
    QCOMPARE(received.first().first().toString(), u"电脑回复\r\n第二行"_s);
}

QTEST_MAIN(TestPeerFlows)
#include "tst_peer_flows.moc"
