#include "ProgressWindow.h"

#include <QLabel>

using namespace Qt::StringLiterals;

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"复制文件"_s);
    setWindowTitle(u"复制文件"_s);
    setFixedSize(380, 250);
    setWindowModality(Qt::WindowModal);
    auto *heading = new QLabel(u"正在复制文件..."_s, this);
    heading->setObjectName(u"标签1"_s);
    heading->move(9, 4);
    m_progress = new QLabel(this);
    m_progress->setObjectName(u"标签2"_s);
    m_progress->setGeometry(24, 67, 326, 136);
    m_progress->setWordWrap(true);
    m_progress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ProgressWindow::setProgressText(const QString &text)
{
    m_progress->setText(text);
}

QString ProgressWindow::progressText() const
{
    return m_progress->text();
}
