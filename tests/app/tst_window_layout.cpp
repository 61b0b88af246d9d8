// The window's layout: the designed places at the designed size, the controls that grow
// and move with a larger window, and captions that stay whole with a larger font.
#include "ScriptedPrompter.h"
#include "applink/DownloadWindow.h"
#include "settings/Settings.h"
#include "ui/BalloonTips.h"
#include "ui/ChangeFolderDialog.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "ui/TextWindow.h"
#include "ui/TopBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOption>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr int largerFontPoints = 13;

// The application's font for the life of a test, put back afterwards.
class ApplicationFont final
{
public:
    explicit ApplicationFont(qreal points)
    {
        QFont font = m_before;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(m_before); }
    ApplicationFont(const ApplicationFont &) = delete;
    ApplicationFont &operator=(const ApplicationFont &) = delete;

private:
    const QFont m_before = QApplication::font();
};

QRect inWindow(const QWidget *control)
{
    return { control->mapTo(control->window(), QPoint(0, 0)), control->size() };
}

// The text area a one-line box leaves inside its frame, as its style draws it.
int textAreaHeight(const QWidget *box)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(box)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.frame = true;
        return combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .height();
    }
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).height();
}

// A tool button bound to an action carries the action's text without showing it.
bool showsOnlyAnIcon(const QAbstractButton *button)
{
    const auto *toolButton = qobject_cast<const QToolButton *>(button);
    return toolButton && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

// The controls below root whose caption is cut off, each with the size its caption needs
// and the size it has: a label or button too small for its text, a path box or drive
// box too low for a line of its font.
QStringList cutCaptions(const QWidget *root)
{
    QStringList cut;
    for (const QWidget *control : root->findChildren<QWidget *>()) {
        const QFontMetrics metrics = control->fontMetrics();
        QSize needed;
        QSize room;
        if (const auto *label = qobject_cast<const QLabel *>(control); label && !label->text().isEmpty()) {
            room = label->contentsRect().size();
            needed = label->wordWrap() ? QSize(room.width(), label->heightForWidth(room.width()))
                                       : metrics.size(Qt::TextSingleLine, label->text());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(control);
                   button && !button->text().isEmpty() && !showsOnlyAnIcon(button)) {
            const int frame = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            room = button->size() - QSize(frame, frame);
            needed = metrics.size(Qt::TextShowMnemonic, button->text());
        } else if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control)) {
            room = QSize(control->width(), textAreaHeight(control));
            needed = QSize(0, metrics.height());
        }
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << u"%1 needs %2x%3, has %4x%5"_s.arg(control->objectName())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return cut;
}

// Pairs of controls shown together in the window that overlap, by name. The favourites
// drop down over the phone list by design.
QStringList overlaps(const MainWindow &window)
{
    QList<const QWidget *> shown = window.topBar().findChildren<const QWidget *>(Qt::FindDirectChildrenOnly);
    const QList<const QWidget *> pages { &window.pc(), &window.phone() };
    for (const QWidget *page : pages)
        for (const QWidget *control : page->findChildren<const QWidget *>(Qt::FindDirectChildrenOnly)) {
            // The favourites drop down over the list; the line between the folder tree
            // and the PC list takes the mouse over their edges; the picture grid takes the
            // phone list's place while the list is hidden.
            if (!QStringList { u"列表框1"_s, u"分隔条"_s, u"图片网格"_s }.contains(control->objectName()))
                shown << control;
        }
    QStringList pairs;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const bool samePage = shown[i]->parentWidget() == shown[j]->parentWidget()
                || shown[i]->parentWidget() == &window.topBar() || shown[j]->parentWidget() == &window.topBar();
            if (samePage && inWindow(shown[i]).intersects(inWindow(shown[j])))
                pairs << shown[i]->objectName() + u" / "_s + shown[j]->objectName();
        }
    return pairs;
}

// The phone picture of the top bar lies inside the leading blanks of the second tab's
// caption, which the style draws centred in the tab.
bool phonePictureInLeadingBlanks(const MainWindow &window)
{
    const QTabBar *tabs = window.tabBar();
    const QFontMetrics metrics = tabs->fontMetrics();
    const QString caption = tabs->tabText(MainWindow::phonePage);
    const QRect tab(tabs->mapTo(&window, tabs->tabRect(MainWindow::phonePage).topLeft()),
        tabs->tabRect(MainWindow::phonePage).size());
    const int captionLeft = tab.center().x() - metrics.horizontalAdvance(caption) / 2;
    const int firstCharacter
        = captionLeft + metrics.horizontalAdvance(caption.left(caption.size() - caption.trimmed().size()));
    const QRect picture = inWindow(window.topBar().phonePicture());
    return picture.left() > tab.left() && picture.right() < firstCharacter;
}

} // namespace

class TestWindowLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designedPlacesAtTheDesignedSize();
    void largerWindowGrowsListsAndMovesButtons_data();
    void largerWindowGrowsListsAndMovesButtons();
    void largerFontWidensRatherThanCuts_data();
    void largerFontWidensRatherThanCuts();
    void fontChangeOfARunningWindow();
    void dialogsKeepTheirCaptionsAtALargerFont();
};

void TestWindowLayout::designedPlacesAtTheDesignedSize()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), MainWindow::designSize);
    QCOMPARE(window.minimumSize(), MainWindow::designSize);
    QVERIFY(window.maximumSize().width() > MainWindow::designSize.width()); // resizable
    QCOMPARE(window.tabBar()->tabRect(0).width(), 90);
    QCOMPARE(window.tabBar()->tabRect(1).width(), 90);
    QVERIFY(phonePictureInLeadingBlanks(window));
    QCOMPARE(overlaps(window), QStringList());
    QCOMPARE(cutCaptions(&window), QStringList());
}

void TestWindowLayout::largerWindowGrowsListsAndMovesButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("grown"); // at 200 more pixels in width and 150 in height

    // Grow with the window.
    QTest::newRow("tab control") << u"选择夹1"_s << QRect(-2, 0, 1002, 686);
    // The tree and the list share the width in their designed proportion, 136 to 649.
    QTest::newRow("folder tree") << u"目录框1"_s << QRect(8, 50, 170, 628);
    QTest::newRow("drive box") << u"驱动器框1"_s << QRect(9, 28, 170, 20);
    QTest::newRow("pc list") << u"超级列表框1"_s << QRect(179, 50, 815, 628);
    QTest::newRow("pc path") << u"电脑目录"_s << QRect(179, 28, 815, 20);
    QTest::newRow("phone path") << u"手机目录"_s << QRect(11, 29, 855, 24);
    QTest::newRow("phone list") << u"超级列表框2"_s << QRect(11, 57, 983, 621);
    QTest::newRow("picture grid") << u"图片网格"_s << QRect(11, 57, 983, 621);
    QTest::newRow("hint") << u"连接提示标签"_s << QRect(184, 4, 472, 16);
    // Move with the right edge.
    QTest::newRow("desktop") << u"桌面按钮"_s << QRect(697, 4, 16, 16);
    QTest::newRow("text picture") << u"发文字"_s << QRect(699, 3, 16, 16);
    QTest::newRow("cut") << u"剪切按钮"_s << QRect(726, 3, 16, 16);
    QTest::newRow("download") << u"下载按钮"_s << QRect(866, 3, 16, 16);
    QTest::newRow("connect") << u"连接按钮"_s << QRect(932, 3, 16, 16);
    QTest::newRow("status") << u"标签1"_s << QRect(949, 3, 49, 16);
    QTest::newRow("up") << u"按钮1"_s << QRect(872, 28, 64, 24);
    QTest::newRow("favourites button") << u"收藏夹按钮"_s << QRect(969, 28, 21, 24);
    QTest::newRow("favourites") << u"列表框1"_s << QRect(873, 53, 120, 267);
    // Stay.
    QTest::newRow("phone picture") << u"图片框2"_s << QRect(96, 3, 16, 16);
    QTest::newRow("paste picture") << u"粘贴按钮1"_s << QRect(8, 8, 16, 16);
}

void TestWindowLayout::largerWindowGrowsListsAndMovesButtons()
{
    QFETCH(QString, name);
    QFETCH(QRect, grown);
    MainWindow window;
    window.registerBalloonTips();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(MainWindow::designSize + QSize(200, 150));
    QTRY_COMPARE(window.size(), MainWindow::designSize + QSize(200, 150));

    const auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), grown);
    // A tip bound to a button's area follows the button.
    QCOMPARE(window.tips().areaTipAt(window.topBar().downloadButton()->geometry().center()), u"下载手机端程序"_s);
    // Back to the designed size, back to the designed places.
    window.resize(MainWindow::designSize);
    QTRY_COMPARE(window.size(), MainWindow::designSize);
    QCOMPARE(window.findChild<QWidget *>(u"超级列表框2"_s)->geometry(), QRect(11, 57, 783, 471));
}

void TestWindowLayout::largerFontWidensRatherThanCuts_data()
{
    QTest::addColumn<QSize>("growth"); // beyond the smallest window
    QTest::newRow("smallest window") << QSize(0, 0);
    QTest::newRow("larger window") << QSize(300, 200);
}

void TestWindowLayout::largerFontWidensRatherThanCuts()
{
    QFETCH(QSize, growth);
    const ApplicationFont font(largerFontPoints);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize smallest = window.minimumSize();
    QVERIFY(smallest.width() > MainWindow::designSize.width());
    QVERIFY(smallest.height() > MainWindow::designSize.height());
    QCOMPARE(window.size(), smallest);
    window.resize(smallest + growth);
    QTRY_COMPARE(window.size(), smallest + growth);

    QCOMPARE(cutCaptions(&window), QStringList());
    QCOMPARE(overlaps(window), QStringList());
    for (int tab = 0; tab < window.tabBar()->count(); ++tab) {
        const QString caption = window.tabBar()->tabText(tab);
        QVERIFY(window.tabBar()->tabRect(tab).width() > window.tabBar()->fontMetrics().horizontalAdvance(caption));
    }
    QVERIFY(phonePictureInLeadingBlanks(window));
    // The tabs end above the path row; the lists take what is left to the bottom.
    QVERIFY(inWindow(window.tabBar()).bottom() < inWindow(window.pc().pathBox()).top());
    const QRect phoneList = inWindow(window.phone().list());
    QCOMPARE(window.height() - phoneList.bottom(), MainWindow::designSize.height() - (57 + 471 - 1));
}

// Fault: the room taken once when the window is made, so a desktop font changed while
// the program runs cuts the captions.
void TestWindowLayout::fontChangeOfARunningWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        const ApplicationFont font(largerFontPoints);
        QTRY_VERIFY(window.width() > MainWindow::designSize.width());
        QCOMPARE(cutCaptions(&window), QStringList());
        QVERIFY(phonePictureInLeadingBlanks(window));
    }
    QTRY_COMPARE(window.minimumSize(), MainWindow::designSize);
    window.resize(MainWindow::designSize);
    QTRY_COMPARE(window.findChild<QWidget *>(u"超级列表框1"_s)->geometry(), QRect(145, 50, 649, 478));
}

void TestWindowLayout::dialogsKeepTheirCaptionsAtALargerFont()
{
    const ApplicationFont font(largerFontPoints);
    QTemporaryDir folder;
    Settings settings(folder.filePath(u"set.ini"_s));
    ScriptedPrompter prompter;
    ProgressWindow progress;
    progress.startBytes(qint64(300) << 20);
    progress.setProgressText(u"从:/home/user/图片/海边.jpg\r\n到:\r\n/sdcard/DCIM/Camera/海边.jpg"_s);
    QTest::qWait(600); // long enough for the speed and the time left to show
    progress.addBytes(qint64(120) << 20);
    TextWindow text;
    ChangeFolderDialog changeFolder(u"/sdcard/DCIM/"_s);
    DownloadWindow download(settings, prompter);
    for (QDialog *dialog : std::initializer_list<QDialog *> { &progress, &text, &changeFolder, &download }) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY2(cutCaptions(dialog).isEmpty(),
            qPrintable(dialog->objectName() + u": "_s + cutCaptions(dialog).join(u", "_s)));
    }
}

QTEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
