#include "PicturePreview.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {
// Below the pointer, the preview leaves room for the pointer itself.
constexpr int gapBelowPointer = 20;
} // namespace

PicturePreview::PicturePreview(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(u"预览窗口"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(windowSize);
    m_pictureBox = new QLabel(this);
    m_pictureBox->setObjectName(u"图片框1"_s);
    m_pictureBox->setGeometry(pictureBoxArea);
    // The box reaches past the window's edges; the picture is centred in the part that shows.
    m_pictureBox->setContentsMargins(
        0, 0, pictureBoxArea.width() - windowSize.width(), pictureBoxArea.height() - windowSize.height());
    m_pictureBox->setAlignment(Qt::AlignCenter);
}

void PicturePreview::showPicture(const QImage &picture, QPoint pointer)
{
    m_pictureBox->setPixmap(
        QPixmap::fromImage(picture.scaled(windowSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    const QScreen *screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(placeFor(pointer, screen->availableGeometry()));
    show();
}

QPoint PicturePreview::placeFor(QPoint pointer, const QRect &screen)
{
    QPoint place = pointer + offsetFromPointer;
    if (place.y() < screen.top())
        place.setY(pointer.y() + gapBelowPointer);
    place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - windowSize.width())));
    place.setY(std::min(place.y(), screen.bottom() + 1 - windowSize.height()));
    return place;
}
