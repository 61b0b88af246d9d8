// The window's language follows the locale: the Chinese texts exactly under a Chinese
// locale and under C, English captions, tips, menus and dialogs under every other one
// (English, German, French alike); counts in English take their plural forms.
#include "TestApp.h"
#include "applink/DownloadWindow.h"
#include "browse/PhoneFolderModel.h"
#include "fileops/DeleteQuestion.h"
#include "textx/TextExchange.h"
#include "ui/BalloonTips.h"
#include "ui/ChangeFolderDialog.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "ui/TextWindow.h"
#include "ui/TopBar.h"
#include "ui/WidgetPrompter.h"
#include "ui/WindowLanguage.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One text the user sees: where, what it shows, and what it must show in each language.
struct Shown
{
    // A short label for the text, used only to name it in the failure report.
    QString where;
    // Read from the live widget when the list is built, after the test has installed the locale's
    // texts and started the app.
    QString actual;
    QString chinese;
    QString english;
};

// Looks up a child by object name, first as a label and then as a push button, and returns its
// text. A missing control yields a placeholder naming it, so it is reported as one more mismatch
// instead of ending the run.
QString caption(const QWidget *parent, const QString &name)
{
    // A label takes precedence if a label and a button share the same name.
    if (const auto *label = parent->findChild<QLabel *>(name))
        return label->text();
    if (const auto *button = parent->findChild<QPushButton *>(name))
        return button->text();
    return u"(no control %1)"_s.arg(name);
}

// The controls, menus and tips of the main window.
QList<Shown> windowTexts(Application &app)
{
    MainWindow &window = app.window();
    const TopBar &bar = window.topBar();
    const EditActions &actions = window.actions();
    const PhonePage &phone = window.phone();
    const PhoneFolderModel &phoneRows = app.phoneFolder();
    // Header texts come from the phone folder model's horizontal header; columns 0 to 3 are
    // expected to be name, size, time and type.
    auto header = [&phoneRows](int column) { return phoneRows.headerData(column, Qt::Horizontal).toString(); };
    // Expected texts are compared exactly, so the leading spaces in the tab captions and the
    // full-width punctuation in the Chinese hints are part of what must match.
    return {
        { u"title"_s, window.windowTitle(), u"DozozaDUr V6.2"_s, u"DozozaDUr V6.2"_s },
        { u"PC tab"_s, window.tabBar()->tabText(0), u"   电脑文件"_s, u"   PC"_s },
        { u"phone tab"_s, window.tabBar()->tabText(1), u"   手机文件"_s, u"   Phone"_s },
        { u"connection hint"_s, bar.connectionHint()->text(), u"请将手机连接WIFI,并打开手机端程序,点击连接"_s,
            u"Phone on Wi-Fi: tap Connect in its app"_s },
        { u"status"_s, bar.statusLabel()->text(), u"已断开"_s, u"Disconnected"_s },
        { u"desktop tip"_s, window.pc().desktopButton()->toolTip(), u"桌面"_s, u"Desktop"_s },
        { u"cut tip"_s, bar.cutButton()->toolTip(), u"剪切"_s, u"Cut"_s },
        { u"copy tip"_s, bar.copyButton()->toolTip(), u"复制"_s, u"Copy"_s },
        { u"paste tip"_s, bar.pasteButton()->toolTip(), u"粘贴"_s, u"Paste"_s },
        { u"delete tip"_s, bar.deleteButton()->toolTip(), u"删除"_s, u"Delete"_s },
        { u"information tip"_s, bar.infoButton()->toolTip(), u"软件信息"_s, u"About"_s },
        { u"connect tip"_s, bar.connectButton()->toolTip(), u"连接手机"_s, u"Connect the phone"_s },
        { u"download tip"_s, window.tips().areaTipAt(bar.downloadButton()->geometry().center()), u"下载手机端程序"_s,
            u"Download the phone app"_s },
        { u"up tip"_s, phone.upButton()->toolTip(), u"上一级目录"_s, u"Up one folder"_s },
        { u"add favourite tip"_s, phone.addFavouriteButton()->toolTip(), u"添加左边目录到收藏夹"_s,
            u"Add the folder on the left to the favorites"_s },
        { u"favourites tip"_s, phone.favouritesButton()->toolTip(), u"从收藏夹快速打开手机文件夹"_s,
            u"Open a phone folder from the favorites"_s },
        { u"text tip"_s, phone.textPicture()->toolTip(), u"发送文字到电脑"_s, u"Send and receive texts"_s },
        { u"picture view"_s, phone.pictureViewAction()->text(), u"图片"_s, u"Pictures"_s },
        { u"picture view tip"_s, phone.findChild<QToolButton *>(u"图片视图按钮"_s)->toolTip(),
            u"以图片显示手机文件夹(Ctrl+加号、Ctrl+减号改变图片大小)"_s,
            u"Show the phone folder as pictures (Ctrl+plus, Ctrl+minus: picture size)"_s },
        { u"paste"_s, actions.paste()->text(), u"粘贴"_s, u"Paste"_s },
        { u"copy"_s, actions.copy()->text(), u"复制"_s, u"Copy"_s },
        { u"cut"_s, actions.cut()->text(), u"剪切"_s, u"Cut"_s },
        { u"delete"_s, actions.remove()->text(), u"删除"_s, u"Delete"_s },
        { u"delete for good"_s, actions.removeForGood()->text(), u"永久删除"_s, u"Delete Permanently"_s },
        { u"select all"_s, actions.selectAll()->text(), u"全选"_s, u"Select All"_s },
        { u"thumbnails"_s, actions.thumbnails()->text(), u"缩略图"_s, u"Thumbnails"_s },
        { u"rename"_s, actions.rename()->text(), u"文件更名"_s, u"Rename"_s },
        { u"new folder"_s, actions.newFolder()->text(), u"新建文件夹"_s, u"New Folder"_s },
        { u"refresh"_s, actions.refresh()->text(), u"刷新显示"_s, u"Refresh"_s },
        { u"locate"_s, actions.locate()->text(), u"定位目录"_s, u"Go to Folder"_s },
        { u"view menu"_s, actions.editMenu()->findChild<QMenu *>(u"查看"_s)->title(), u"查看"_s, u"View"_s },
        { u"list"_s, actions.listMode()->text(), u"列表"_s, u"List"_s },
        { u"details"_s, actions.detailsMode()->text(), u"详细信息"_s, u"Details"_s },
        { u"hidden files"_s, actions.showHidden()->text(), u"显示隐藏文件"_s, u"Show Hidden Files"_s },
        { u"delete favourite"_s, actions.deleteFavourite()->text(), u"删除收藏"_s, u"Delete Favorite"_s },
        { u"name column"_s, header(0), u"名称"_s, u"Name"_s },
        { u"size column"_s, header(1), u"大小"_s, u"Size"_s },
        { u"time column"_s, header(2), u"修改时间"_s, u"Modified"_s },
        { u"type column"_s, header(3), u"类型"_s, u"Type"_s },
    };
}

// The windows and boxes the main window opens.
QList<Shown> dialogTexts(TestApp &t)
{
    // The progress window is read without being shown; its captions already exist once the app is
    // built.
    Application &app = *t.app;
    QList<Shown> shown;
    const ProgressWindow &progress = app.progressWindow();
    shown += {
        { u"progress title"_s, progress.windowTitle(), u"复制文件"_s, u"Copying Files"_s },
        { u"progress heading"_s, caption(&progress, u"标签1"_s), u"正在复制文件..."_s, u"Copying files..."_s },
        { u"progress cancel"_s, caption(&progress, u"取消"_s), u"取消"_s, u"Cancel"_s },
    };

    // open() comes first because the flow test waits for window() to become non-null, so window()
    // can be empty before a window exists.
    app.textExchange().open();
    const TextWindow *text = app.textExchange().window();
    shown += {
        { u"text title"_s, text->windowTitle(), u"收发文本"_s, u"Send and Receive Text"_s },
        { u"text copy"_s, text->copyButton->text(), u"复制"_s, u"Copy"_s },
        { u"text send"_s, text->sendButton->text(), u"发送"_s, u"Send"_s },
    };

    // Built on the stack with a starting folder, and used only for its captions.
    const ChangeFolderDialog change(u"/sdcard/"_s);
    shown += {
        { u"change title"_s, change.windowTitle(), u"更改目录"_s, u"Change Folder"_s },
        { u"change prompt"_s, change.promptLabel->text(), u"请输入目录"_s, u"Enter a folder"_s },
        { u"change ok"_s, change.okButton->text(), u"确定"_s, u"OK"_s },
        { u"change cancel"_s, change.cancelButton->text(), u"取消"_s, u"Cancel"_s },
    };

    // The test's set.ini names no download service: the window says so where the code goes.
    DownloadWindow::openFor(&app.window(), app.settings(), t.prompter, false);
    // Found as a child of the main window, because openFor was given that window as its parent.
    const auto *download = app.window().findChild<DownloadWindow *>();
    shown += {
        { u"download title"_s, download->windowTitle(), u"手机端下载"_s, u"Phone App Download"_s },
        { u"download button"_s, caption(download, u"按钮1"_s), u"下载最新版"_s, u"Get Latest"_s },
        { u"download code"_s, caption(download, u"图片框1"_s),
            u"没有设置下载服务地址，无法获取下载二维码。\r\n请在 set.ini 的 [手机端下载地址] 一节写入 服务地址=主机名或地址[:端口]。"_s,
            u"No download service address is set, so no QR code can be obtained.\r\n"
            u"Write 服务地址=host name or address[:port] in the [手机端下载地址] section of set.ini."_s },
    };

    // The about text goes through the test prompter rather than a real box. If nothing was shown,
    // value(0) returns an empty string and the comparison reports it.
    app.window().topBar().infoButton()->click();
    shown.append({ u"about"_s, t.prompter.shown.value(0),
        u"DozozaDUr V6.2\n\n在电脑和手机之间通过局域网传送和管理文件。"_s,
        u"DozozaDUr V6.2\n\nMoves and manages files between the PC and a phone over the local network."_s });
    // The combined list is checked by the caller against the expected language.
    return shown;
}

} // namespace

// Two data-driven tests. Each row installs a locale's texts and then builds the widgets under
// them.
class TestWindowLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Seven rows: zh_CN, zh_TW and C expect Chinese, and en_US, en_GB, de_DE and fr_FR expect
    // English.
    void textsFollowTheLocale_data();
    void textsFollowTheLocale();
    void pluralForms_data();
    void pluralForms();
};

void TestWindowLanguage::textsFollowTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("english");
    QTest::newRow("zh_CN") << QLocale(u"zh_CN"_s) << false;
    QTest::newRow("zh_TW") << QLocale(u"zh_TW"_s) << false;
    QTest::newRow("C") << QLocale::c() << false;
    QTest::newRow("en_US") << QLocale(u"en_US"_s) << true;
    QTest::newRow("en_GB") << QLocale(u"en_GB"_s) << true;
    QTest::newRow("de_DE") << QLocale(u"de_DE"_s) << true;
    QTest::newRow("fr_FR") << QLocale(u"fr_FR"_s) << true;
}

// Each row installs the locale's texts before starting the app, so the widgets are created with
// their translated captions.
void TestWindowLanguage::textsFollowTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, english);
    // speaksEnglish is checked against the row on its own, so a wrong classification is reported
    // apart from wrong captions.
    QCOMPARE(speaksEnglish(locale), english);
    // The translator stays installed only as long as this pointer lives, which is the whole test.
    // A null result means the needed catalogue is absent, and the message names which one for the
    // row.
    const std::unique_ptr<QTranslator> texts = installWindowTexts(locale);
    QVERIFY2(texts, english ? "the English catalogue is not built in" : "Qt's Chinese translation is not installed");

    // Started only after the translator is installed; otherwise the captions would be set in the
    // default language.
    TestApp t;
    t.start();
    QStringList wrong;
    // Every mismatch is collected rather than stopping at the first, so one failing row lists all
    // the wrong texts at once.
    for (const Shown &text : windowTexts(*t.app) + dialogTexts(t)) {
        const QString &expected = english ? text.english : text.chinese;
        if (text.actual != expected)
            wrong.append(u"%1: \"%2\", not \"%3\""_s.arg(text.where, text.actual, expected));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // The captions of the top bar are whole: the window makes room for longer ones.
    for (const QLabel *label : { t.app->window().topBar().connectionHint(), t.app->window().topBar().statusLabel() })
        QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
            qPrintable(label->text()));

    // Qt's own buttons speak the window's language, so no box mixes two.
    QWidget parent;
    // The prompter is given a bare parent, so the message box it opens can be found as that
    // parent's child.
    WidgetPrompter prompter(&parent);
    // The answer callback does nothing; only the box's Yes and No buttons are inspected.
    prompter.askYesNo(u"?"_s, [](bool) {});
    const auto *box = parent.findChild<QMessageBox *>();
    QVERIFY(box);
    for (auto button : { QMessageBox::Yes, QMessageBox::No }) {
        const QString text = box->button(button)->text();
        // A code point at or above 0x4e00 counts as Chinese. For example, a button reading "是"
        // counts as Chinese and "Yes" does not, and the result must be the opposite of the row's
        // english flag.
        const bool chinese = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4e00; });
        QVERIFY2(chinese != english, qPrintable(text));
    }
}

// The expected texts are in the same order as the list built in pluralForms: deletion for 1 and 2
// names, trash for 1 and 2, folder line for 1 and 2 files, the last line for eleven names, then
// progress for totals 1 and 2.
void TestWindowLanguage::pluralForms_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("English") << QLocale(u"en_US"_s)
                             << QStringList { u"1 item will be deleted:\na"_s, u"2 items will be deleted:\na\nb"_s,
                                    u"1 item will go to the trash:\na"_s, u"2 items will go to the trash:\na\nb"_s,
                                    u"x/ (holds 1 file)"_s, u"x/ (holds 2 files)"_s, u"… and 1 more"_s,
                                    u"1/1 file   0 B"_s, u"1/2 files   0 B"_s };
    QTest::newRow("Chinese") << QLocale(u"zh_CN"_s)
                             << QStringList { u"将删除 1 项:\na"_s, u"将删除 2 项:\na\nb"_s, u"将移到回收站 1 项:\na"_s,
                                    u"将移到回收站 2 项:\na\nb"_s, u"x/(含 1 个文件)"_s, u"x/(含 2 个文件)"_s,
                                    u"……以及另外 1 项"_s, u"1/1 个文件   0 B"_s, u"1/2 个文件   0 B"_s };
}

// Fault: "1 items will be deleted": a count put into an English text without its plural
// form.
void TestWindowLanguage::pluralForms()
{
    // Each row supplies the locale and the nine texts expected under it.
    QFETCH(QLocale, locale);
    QFETCH(QStringList, texts);
    // Kept for the whole test so that every text below is formed under the row's locale.
    const std::unique_ptr<QTranslator> installed = installWindowTexts(locale);
    QVERIFY(installed);
    // Eleven names f1 to f11. The expected last line "… and 1 more" shows that ten names are
    // listed and the eleventh is summed up, which exercises the count in that line.
    QStringList eleven;
    for (int n = 1; n <= 11; ++n)
        eleven.append(u"f%1"_s.arg(n));
    // Each call builds a fresh progress window, starts it with a total, adds one file and reads
    // the rate label. For example, a total of 2 gives "1/2 files   0 B": one of two files done, no
    // bytes counted.
    const auto filesOf = [](int total) {
        ProgressWindow progress;
        progress.startFiles(total);
        progress.addFile();
        return progress.rateLabel()->text();
    };
    // The last line of the eleven-name text is taken with section(u'\n', -1), so only the summary
    // line is compared.
    const QStringList shown { deleteQuestion::deletionText({ u"a"_s }),
        deleteQuestion::deletionText({ u"a"_s, u"b"_s }), deleteQuestion::trashText({ u"a"_s }),
        deleteQuestion::trashText({ u"a"_s, u"b"_s }), deleteQuestion::folderLine(u"x"_s, 1),
        deleteQuestion::folderLine(u"x"_s, 2), deleteQuestion::deletionText(eleven).section(u'\n', -1), filesOf(1),
        filesOf(2) };
    // Comparing the whole list reports each position that differs, so the failing form can be told
    // apart from the others.
    QCOMPARE(shown, texts);
}

// Each test runs as its own executable with a Qt application created by QTEST_MAIN.
QTEST_MAIN(TestWindowLanguage)
#include "tst_window_language.moc"
