/*
 * Lays out the fixed-size "收发文本" dialog: a plain text box above two buttons. No signals are
 * connected here, so the buttons do whatever their owner wires to them.
 */
#include "TextWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TextWindow::TextWindow(QWidget *parent)
    : QDialog(parent)
    , textBox(new QPlainTextEdit(this))
    , copyButton(new QPushButton(tr("复制"), this))
    , sendButton(new QPushButton(tr("发送"), this))
{
    setObjectName(u"收发文本"_s);
    setWindowTitle(tr("收发文本"));
    setFixedSize(533, 390);
    textBox->setObjectName(u"编辑框1"_s);
    textBox->setGeometry(8, 8, 512, 312);
    copyButton->setObjectName(u"按钮1"_s);
    copyButton->setGeometry(280, 324, 104, 32);
    sendButton->setObjectName(u"按钮2"_s);
    sendButton->setGeometry(415, 325, 104, 32);
}
