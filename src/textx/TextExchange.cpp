#include "TextExchange.h"

#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "ui/TextWindow.h"
#include "wire/GbkCodec.h"
#include "session/ConnectionManager.h"
#include "session/Phone.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TextExchange::TextExchange(QWidget &window, ConnectionManager &connection, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_connection(connection)
    , m_prompter(prompter)
{
}

void TextExchange::open()
{
    if (m_textWindow)
        return;
    m_textWindow = new TextWindow(&m_window);
    // Closing discards the window and what it held.
    m_textWindow->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_textWindow->sendButton, &QPushButton::clicked, this, &TextExchange::send);
    connect(m_textWindow->copyButton, &QPushButton::clicked, this, &TextExchange::copy);
    // open(), not exec(): this may run inside the command channel's handler, and the
    // channel has to keep delivering while the window is up.
    m_textWindow->open();
    // Only once the box has its size: a long line is laid out once, not once for the
    // hidden box and again when it shows (64 K characters in one line: 30 ms, not 100).
    m_textWindow->textBox->setPlainText(m_pendingText);
    m_pendingText.clear();
}

TextWindow *TextExchange::window() const
{
    return m_textWindow;
}

void TextExchange::deliver(const QString &received)
{
    QString text = received;
    if (text.size() > maxTextLength) {
        // Never half a surrogate pair at the cut.
        text.truncate(text.at(maxTextLength - 1).isHighSurrogate() ? maxTextLength - 1 : maxTextLength);
        m_prompter.inform(tr("收到的文本有 %1 个字符,太长,只显示了前 %2 个。").arg(received.size()).arg(text.size()));
    }
    // The box shows line breaks only; the text goes back with the ends the phone wrote.
    m_lineEnd = text.contains(u'\n') && !text.contains(u"\r\n"_s) ? u"\n"_s : u"\r\n"_s;
    m_pendingText = text;
    if (m_textWindow)
        m_textWindow->textBox->setPlainText(text);
    else
        open();
}

QString TextExchange::boxText() const
{
    return m_textWindow->textBox->toPlainText().replace(u'\n', m_lineEnd);
}

void TextExchange::send()
{
    const QString text = boxText();
    if (text.isEmpty())
        return;
    Phone *phone = m_connection.phone();
    if (!phone) {
        // The text stays in the box for when the phone is back.
        m_prompter.inform(tr("您未连接手机,文本没有发送。"));
        return;
    }
    if (!gbk::canEncode(text)) {
        m_prompter.inform(tr("文本中有手机无法接收的字符,没有发送。"));
        return;
    }
    // In turn with the other requests: a phone reads one request per delivery.
    phone->ask(this, Phone::Request::told(msg::textMessage(text)));
}

void TextExchange::copy()
{
    QGuiApplication::clipboard()->setText(boxText());
}
