#include "TextWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TextWindow::TextWindow(QWidget *parent)
    : QDialog(parent)
    , textBox(new QPlainTextEdit(this))
    , copyButton(new QPushButton(u"复制"_s, this))
    , sendButton(new QPushButton(u"发送"_s, this))
{
    setObjectName(u"收发文本"_s);
    setWindowTitle(u"收发文本"_s);
    setFixedSize(533, 390);
    textBox->setObjectName(u"编辑框1"_s);
    textBox->setGeometry(8, 8, 512, 312);
    copyButton->setObjectName(u"按钮1"_s);
    copyButton->setGeometry(280, 324, 104, 32);
    sendButton->setObjectName(u"按钮2"_s);
    sendButton->setGeometry(415, 325, 104, 32);
}
