/*
 * Builds the fixed-size change-folder dialog by pixel, with the box prefilled with the current
 * phone folder; the OK button and Enter in the box both lead to one check that reports only a
 * non-empty entry, and Cancel rejects.
 */
#include "ChangeFolderDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

ChangeFolderDialog::ChangeFolderDialog(const QString &phoneFolder, QWidget *parent)
    : QDialog(parent)
    , promptLabel(new QLabel(tr("请输入目录"), this))
    , pathBox(new QLineEdit(phoneFolder, this))
    , okButton(new QPushButton(tr("确定"), this))
    , cancelButton(new QPushButton(tr("取消"), this))
{
    setObjectName(u"更改目录"_s);
    setWindowTitle(tr("更改目录"));
    setFixedSize(441, 182);
    promptLabel->setObjectName(u"标签1"_s);
    promptLabel->move(17, 8);
    pathBox->setObjectName(u"编辑框1"_s);
    pathBox->setGeometry(16, 56, 400, 32);
    okButton->setObjectName(u"按钮2"_s);
    okButton->setGeometry(72, 104, 88, 32);
    cancelButton->setObjectName(u"按钮1"_s);
    cancelButton->setGeometry(264, 104, 88, 32);
    // Enter confirms through the edit box alone; a default button would confirm twice.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    connect(okButton, &QPushButton::clicked, this, &ChangeFolderDialog::confirm);
    connect(pathBox, &QLineEdit::returnPressed, this, &ChangeFolderDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ChangeFolderDialog::confirm()
{
    // An empty box is ignored; in either case the dialog stays open, since confirm neither accepts
    // nor rejects it.
    if (!pathBox->text().isEmpty())
        Q_EMIT confirmed(pathBox->text());
}
