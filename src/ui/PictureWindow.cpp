#include "PictureWindow.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PictureWindow::PictureWindow(QWidget *owner)
    : QDialog(owner)
    , pictureBox(new QLabel(this))
    , detailsLabel(new QLabel(this))
{
    setObjectName(u"图片窗口"_s);
    pictureBox->setObjectName(u"图片框"_s);
    pictureBox->setAlignment(Qt::AlignCenter);
    pictureBox->setMinimumSize(pictureArea);
    // The label would otherwise ask for the size of its picture and never let it shrink.
    pictureBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    detailsLabel->setObjectName(u"详细信息"_s);
    detailsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pictureBox, 1);
    layout->addWidget(detailsLabel);
}

void PictureWindow::showPicture(const QImage &picture, const QString &name, const QString &details)
{
    m_picture = picture;
    setWindowTitle(name);
    // The phone's details end their lines in CR LF, as its tips do.
    detailsLabel->setText(QString(details).replace(u"\r\n"_s, u"\n"_s));
    fitPicture();
    show();
    raise();
    activateWindow();
}

void PictureWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitPicture();
}

void PictureWindow::fitPicture()
{
    if (m_picture.isNull())
        return;
    pictureBox->setPixmap(
        QPixmap::fromImage(m_picture.scaled(pictureBox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
