#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

// A phone picture shown large, with its details under it: a double click on a picture
// of the picture view opens it. The picture is the one the phone sent for the grid; it
// fills the window, which the user may resize.
class PictureWindow final : public QDialog
{
    Q_OBJECT

public:
    // Three times the largest picture kept.
    static constexpr QSize pictureArea { 480, 360 };

    explicit PictureWindow(QWidget *owner);

    void showPicture(const QImage &picture, const QString &name, const QString &details);
    QImage picture() const { return m_picture; }

    QLabel *pictureBox; // 图片框
    QLabel *detailsLabel; // 详细信息

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    QImage m_picture;
};
