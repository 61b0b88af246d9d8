#include "TextExchange.h"

#include "link/GbkCodec.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "ui/Prompter.h"
#include "ui/TextWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TextExchange::TextExchange(QWidget &window, PhoneLink &link, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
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
    m_textWindow->textBox->setPlainText(m_pendingText);
    m_pendingText.clear();
    // open(), not exec(): this may run inside the command channel's handler, and the
    // channel has to keep delivering while the window is up.
    m_textWindow->open();
}

TextWindow *TextExchange::window() const
{
    return m_textWindow;
}

void TextExchange::deliver(const QString &text)
{
    m_pendingText = text;
    if (m_textWindow)
        m_textWindow->textBox->setPlainText(text);
    else
        open();
}

void TextExchange::send()
{
    const QString text = m_textWindow->textBox->toPlainText();
    if (text.isEmpty())
        return;
    if (!gbk::canEncode(text)) {
        m_prompter.inform(u"文本中有手机无法接收的字符,没有发送。"_s);
        return;
    }
    m_link.sendCommand(msg::textMessage(text));
}

void TextExchange::copy()
{
    QGuiApplication::clipboard()->setText(m_textWindow->textBox->toPlainText());
}
