#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "更改目录": asks for a phone path to go to. It only reports a non-empty entry; the
// phone pane decides what it means and when the dialog closes.
class ChangeFolderDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeFolderDialog(const QString &phoneFolder, QWidget *parent = nullptr);

    QLabel *promptLabel; // 标签1
    QLineEdit *pathBox; // 编辑框1
    QPushButton *okButton; // 按钮2
    QPushButton *cancelButton; // 按钮1

Q_SIGNALS:
    void confirmed(const QString &phonePath);

private:
    void confirm();
};
