// The text window: texts from the phone opening it or replacing its box, and the two
// buttons, against a raw peer on the command channel.
#include "AppWithPeer.h"
#include "LoopLatency.h"
#include "textx/TextExchange.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/TextWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Texts final : AppWithPeer
{
    TextExchange &exchange() { return t.app->textExchange(); }
    TextWindow *textWindow() { return exchange().window(); }
    QString box() { return textWindow()->textBox->toPlainText(); }

    void clickTextPicture() { QTest::mouseClick(window().phone().textPicture(), Qt::LeftButton); }

    bool closeWindow()
    {
        textWindow()->close();
        return QTest::qWaitFor([this] { return !textWindow(); });
    }
};
} // namespace

class TestTextExchange final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowLayout_data();
    void windowLayout();
    void textsFromThePhone();
    void sendAndCopy();
    void lineEndsStayAsThePhoneWroteThem_data();
    void lineEndsStayAsThePhoneWroteThem();
    void sendingWithoutAPhoneKeepsTheText();
    void textWithBytesThatAreNotGbkIsShown();
    void longTextIsCutWithANote_data();
    void longTextIsCutWithANote();
};

void TestTextExchange::windowLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("box") << u"编辑框1"_s << QRect(8, 8, 512, 312) << QString();
    QTest::newRow("copy") << u"按钮1"_s << QRect(280, 324, 104, 32) << u"复制"_s;
    QTest::newRow("send") << u"按钮2"_s << QRect(415, 325, 104, 32) << u"发送"_s;
}

void TestTextExchange::windowLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    TextWindow window;
    QCOMPARE(window.windowTitle(), u"收发文本"_s);
    QCOMPARE(window.size(), QSize(533, 390));
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), caption);
}

// Fault: the window opened with a nested loop (the second text would never arrive), the
// box not replaced, pendingText not kept for the next opening or not emptied after it.
void TestTextExchange::textsFromThePhone()
{
    Texts x;
    QVERIFY(x.connect());
    x.peer.sendCommandText(u"|收发文本|第一段"_s);
    QTRY_VERIFY(x.textWindow());
    QVERIFY(x.textWindow()->isVisible());
    QVERIFY(x.textWindow()->isModal());
    QCOMPARE(x.box(), u"第一段"_s);
    QVERIFY(x.app().textExchange().pendingText().isEmpty());

    x.textWindow()->textBox->setPlainText(u"正在输入"_s);
    x.peer.sendCommandText(u"|收发文本|第二段"_s);
    QTRY_COMPARE(x.box(), u"第二段"_s);
    QCOMPARE(x.app().textExchange().pendingText(), u"第二段"_s);

    QVERIFY(x.closeWindow());
    x.clickTextPicture();
    QVERIFY(x.textWindow());
    QCOMPARE(x.box(), u"第二段"_s);
    QVERIFY(x.app().textExchange().pendingText().isEmpty());

    QVERIFY(x.closeWindow());
    x.clickTextPicture();
    QVERIFY(x.textWindow());
    QVERIFY(x.box().isEmpty());
}

// Fault: an empty box sent, a second press not sending again, a text without a GBK form
// sent altered or dropped in silence, the copy button not reaching the clipboard.
void TestTextExchange::sendAndCopy()
{
    Texts x;
    QVERIFY(x.connect());
    x.clickTextPicture();
    QVERIFY(x.textWindow());

    x.textWindow()->sendButton->click();
    x.textWindow()->textBox->setPlainText(u"abc 链接\n第二行"_s);
    x.textWindow()->sendButton->click();
    x.textWindow()->sendButton->click();
    // Typed line breaks go out as CR LF, the protocol's line end.
    const QString sent = u"|收发文本|abc 链接\r\n第二行"_s;
    QTRY_COMPARE(x.peer.commandTexts(), (QStringList { sent, sent }));
    QVERIFY(x.textWindow()->isVisible());

    x.textWindow()->textBox->setPlainText(u"😀"_s);
    x.textWindow()->sendButton->click();
    QCOMPARE(x.t.prompter.shown.size(), 1);
    QCOMPARE(x.requests(), (QStringList { sent, sent }));

    x.textWindow()->textBox->setPlainText(u"复制这段"_s);
    x.textWindow()->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"复制这段"_s);
}

void TestTextExchange::lineEndsStayAsThePhoneWroteThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << u"第一行\r\n第二行\r\n"_s;
    QTest::newRow("LF") << u"第一行\n第二行"_s;
    QTest::newRow("one line") << u"一行"_s;
}

// Fault: the box's bare line breaks sent back or copied in place of the phone's CR LF.
void TestTextExchange::lineEndsStayAsThePhoneWroteThem()
{
    QFETCH(QString, text);
    Texts x;
    QVERIFY(x.connect());
    x.peer.sendCommandText(u"|收发文本|"_s + text);
    QTRY_VERIFY(x.textWindow());
    x.textWindow()->sendButton->click();
    QTRY_COMPARE(x.peer.commandTexts(), QStringList { u"|收发文本|"_s + text });
    x.textWindow()->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

// Fault: a text typed while no phone is connected lost without a word.
void TestTextExchange::sendingWithoutAPhoneKeepsTheText()
{
    Texts x;
    x.clickTextPicture();
    QVERIFY(x.textWindow());
    x.textWindow()->textBox->setPlainText(u"稍后发送"_s);
    x.textWindow()->sendButton->click();
    QCOMPARE(x.t.prompter.shown, QStringList { u"您未连接手机,文本没有发送。"_s });
    QCOMPARE(x.box(), u"稍后发送"_s);
    QVERIFY(x.textWindow()->isVisible());
}

// Fault: a text holding one stray byte thrown away without a trace.
void TestTextExchange::textWithBytesThatAreNotGbkIsShown()
{
    Texts x;
    QVERIFY(x.connect());
    x.peer.sendCommandBytes(
        frame::build(QByteArray(gbk::encodeLossy(u"|收发文本|价格 5"_s) + "\xFF " + gbk::encodeLossy(u"元"_s))));
    QTRY_VERIFY(x.textWindow());
    QCOMPARE(x.box(), u"价格 5"_s + QChar::ReplacementCharacter + u" 元"_s);
}

void TestTextExchange::longTextIsCutWithANote_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qsizetype>("shown");
    QTest::addColumn<bool>("noted");
    QTest::newRow("at the limit") << TextExchange::maxTextLength << TextExchange::maxTextLength << false;
    QTest::newRow("far beyond") << 4 * TextExchange::maxTextLength << TextExchange::maxTextLength << true;
}

// Fault: a text of megabytes without a line break is laid out in one go and holds the
// window for minutes; a text that fits must not be touched.
void TestTextExchange::longTextIsCutWithANote()
{
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, shown);
    QFETCH(bool, noted);
    Texts x;
    QVERIFY(x.connect());
    const LoopLatency latency;
    x.peer.sendCommandText(u"|收发文本|"_s + QString(length, u'字'));
    QTRY_VERIFY(x.textWindow());
    QCOMPARE(x.box().size(), shown);
    QCOMPARE(x.t.prompter.shown.size(), qsizetype(noted));
    if (noted)
        QVERIFY(x.t.prompter.shown.constLast().contains(QString::number(length)));
    QTest::qWait(50);
    qInfo() << "largest event-loop gap:" << latency.largestGapMs() << "ms";
}

QTEST_MAIN(TestTextExchange)
#include "tst_text_exchange.moc"
