#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QToolButton>

class QAbstractItemModel;
class QListView;

// Building blocks of the window's pages: every control is placed by pixel at its
// designed place and carries its design name as objectName().
namespace controls {

inline constexpr QSize iconSize { 16, 16 };
inline const QColor red { 255, 0, 0 };
inline const QColor blue { 0, 0, 255 };

template<typename Widget> Widget *place(Widget *widget, const QString &designName, QRect geometry)
{
    widget->setObjectName(designName);
    widget->setGeometry(geometry);
    return widget;
}

QToolButton *imageButton(QWidget *parent, const QString &designName, QRect geometry, const QPixmap &picture);
QLabel *pictureBox(QWidget *parent, const QString &designName, QRect geometry, const QPixmap &picture);
void setTextColour(QLabel *label, const QColor &colour);
// A one-column list of icons and captions with multiple selection.
QListView *reportList(QWidget *parent, const QString &designName, QRect geometry);
// A page covers a large area; its mask is the area of its controls (hidden ones
// included, since they may show later) so what lies under it stays clickable.
void maskToControls(QWidget *page);

} // namespace controls
