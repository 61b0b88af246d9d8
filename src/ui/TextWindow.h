#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "收发文本": the box for a text to or from the phone and its two buttons.
class TextWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit TextWindow(QWidget *parent = nullptr);

    QPlainTextEdit *textBox; // 编辑框1
    QPushButton *copyButton; // 按钮1
    QPushButton *sendButton; // 按钮2
};
