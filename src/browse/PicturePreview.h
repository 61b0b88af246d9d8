#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;

// The borderless window that shows a phone picture just above the pointer.
class PicturePreview final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize windowSize { 163, 117 };
    static constexpr QRect pictureBoxArea { 0, 0, 168, 120 };
    // Left edge 2 pixels left of the pointer, top edge 130 pixels above it.
    static constexpr QPoint offsetFromPointer { -2, -130 };

    explicit PicturePreview(QWidget *owner);

    // Shows the picture near pointer (screen coordinates).
    void showPicture(const QImage &picture, QPoint pointer);
    QLabel *pictureBox() const { return m_pictureBox; }

    // Pure: the window's top-left corner for pointer, kept on screen; where there is
    // no room above the pointer it goes below it, so it never sits under the pointer.
    static QPoint placeFor(QPoint pointer, const QRect &screen);

private:
    QLabel *m_pictureBox; // 图片框1
};
