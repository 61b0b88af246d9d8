#include "Controls.h"

#include <QListView>
#include <QRegion>

namespace controls {

QToolButton *imageButton(QWidget *parent, const QString &designName, QRect geometry, const QPixmap &picture)
{
    auto *button = place(new QToolButton(parent), designName, geometry);
    button->setAutoRaise(true);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    return button;
}

QLabel *pictureBox(QWidget *parent, const QString &designName, QRect geometry, const QPixmap &picture)
{
    auto *label = place(new QLabel(parent), designName, geometry);
    label->setPixmap(picture);
    return label;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QListView *reportList(QWidget *parent, const QString &designName, QRect geometry)
{
    auto *list = place(new QListView(parent), designName, geometry);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setIconSize(iconSize);
    list->setUniformItemSizes(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Captions change only through the rename command, never by a stray key or click.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

void maskToControls(QWidget *page)
{
    QRegion region;
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        region += child->geometry();
    page->setMask(region);
}

} // namespace controls
