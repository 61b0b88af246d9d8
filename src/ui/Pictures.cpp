/*
 * Paints the program's button pictures in code. Each public function draws into a new transparent
 * pixmap through draw, 16x16 unless a size is given; up is the one exception at 64x22. The helpers
 * sheet, star, blockArrow and plug paint shapes that several pictures share, all in the same pixel
 * coordinates. Every call paints afresh and returns a new pixmap.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace pictures {

namespace {
constexpr int side = 16;

// Filling with transparency first lets the pixels left unpainted show whatever lies behind the
// button. paint receives the painter already set to antialias.
template<typename Draw> QPixmap draw(Draw &&paint, QSize size = { side, side })
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

QPen pen(const QColor &colour, qreal width = 1.2)
{
    // Round caps and joins keep the short, thick strokes from ending in square corners at this
    // small size.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void sheet(QPainter &p, const QRectF &rect, const QColor &fill)
{
    // The border and the ruled lines use thinner grey pens than the outline pen.
    p.setPen(pen(QColor(70, 70, 70), 1.0));
    p.setBrush(fill);
    p.drawRect(rect);
    p.setPen(pen(QColor(150, 150, 150), 0.8));
    // Lines start 3 pixels below the top and are spaced 2.5 apart, stopping more than a pixel
    // short of the bottom. In copy's first sheet (top 1.5, bottom 11.5) this draws lines at y =
    // 4.5, 7 and 9.5; 12 passes 10.5 and ends the loop.
    for (qreal y = rect.top() + 3; y < rect.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(rect.left() + 2, y), QPointF(rect.right() - 2, y));
}

void star(QPainter &p, const QPointF &centre, qreal radius, const QColor &fill)
{
    QPainterPath path;
    // Ten points, 36 degrees apart, starting straight up at -90 degrees. The odd points sit at
    // 0.45 of the radius and form the inner corners.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? radius * 0.45 : radius;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    p.setPen(pen(QColor(150, 100, 0), 0.8));
    p.setBrush(fill);
    p.drawPath(path);
}

// A solid arrow: a head of head.width() x head.height() whose point is at tip, on a
// shaft of shaft.width() x shaft.height(). A tip below the shaft points down.
QPainterPath blockArrow(QPointF tip, QSizeF head, QSizeF shaft, bool pointsDown = true)
{
    // For example, download's arrow has its tip at y 12, a head 5 high and a shaft 6 high,
    // pointing down. That puts the head base at 7 and the shaft end at 1, with head corners at x 3
    // and 13 and the shaft between x 6 and 10.
    const qreal away = pointsDown ? -1 : 1; // from the tip towards the shaft
    const qreal headBase = tip.y() + away * head.height();
    const qreal shaftEnd = headBase + away * shaft.height();
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip.x() + head.width() / 2, headBase);
    arrow.lineTo(tip.x() + shaft.width() / 2, headBase);
    arrow.lineTo(tip.x() + shaft.width() / 2, shaftEnd);
    arrow.lineTo(tip.x() - shaft.width() / 2, shaftEnd);
    arrow.lineTo(tip.x() - shaft.width() / 2, headBase);
    arrow.lineTo(tip.x() - head.width() / 2, headBase);
    arrow.closeSubpath();
    return arrow;
}

void plug(QPainter &p, const QPointF &at, qreal angle)
{
    // save and restore keep the translation and rotation from carrying over to anything drawn
    // after the plug.
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(pen(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(90, 90, 90));
    // A 4x4 square centred on at, turned by angle degrees.
    p.drawRect(QRectF(-2, -2, 4, 4));
    p.restore();
}
} // namespace

QPixmap phone()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(30, 30, 30)));
        p.setBrush(QColor(60, 60, 70));
        // A dark body with rounded corners; the light screen and the white dot below it are drawn
        // without outlines.
        p.drawRoundedRect(QRectF(4, 1, 8, 14), 1.5, 1.5);
        p.setBrush(QColor(120, 190, 255));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(5.2, 3, 5.6, 8.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 13.3), 0.9, 0.9);
    });
}

QPixmap cut()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(80, 80, 80), 1.3));
        // Two crossed blades, with two red rings below them as handles.
        p.drawLine(QPointF(5, 1), QPointF(10.5, 10));
        p.drawLine(QPointF(11, 1), QPointF(5.5, 10));
        p.setPen(pen(QColor(200, 30, 30), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
    });
}

QPixmap copy()
{
    return draw([](QPainter &p) {
        sheet(p, QRectF(1.5, 1.5, 8, 10), QColor(235, 235, 235));
        // Drawn second, this sheet lies over the first, offset right by 5 and down by 3.
        sheet(p, QRectF(6.5, 4.5, 8, 10), Qt::white);
    });
}

QPixmap paste()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(90, 60, 20)));
        p.setBrush(QColor(200, 150, 70));
        // A board with a grey clip across its top edge and a sheet over its lower right.
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(4, 1, 5, 3));
        sheet(p, QRectF(7, 6.5, 7.5, 8.5), Qt::white);
    });
}

QPixmap remove()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(210, 20, 20), 2.6));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}

QPixmap download()
{
    return draw([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 60));
        p.drawPath(blockArrow(QPointF(8, 12), { 10, 5 }, { 4, 6 }));
        p.setBrush(QColor(60, 60, 60));
        // The bar starts at y 13.5, just below the arrow's tip at 12.
        p.drawRect(QRectF(2, 13.5, 12, 1.8));
    });
}

QPixmap info()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(20, 70, 160)));
        p.setBrush(QColor(60, 130, 230));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
        p.drawRect(QRectF(7, 6.8, 2, 6));
    });
}

QPixmap connected()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(30, 120, 30), 1.8));
        // A single unbroken line runs between the plugs at both ends.
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        plug(p, QPointF(2.5, 13.5), 45);
        plug(p, QPointF(13.5, 2.5), 45);
    });
}

QPixmap disconnected()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(160, 30, 30), 1.8));
        // The same two plugs and line as connected, with the middle left out and the lower part
        // drawn as short pieces.
        p.drawLine(QPointF(3, 13), QPointF(7, 9));
        // The lower right part of the cable lies broken off in pieces.
        p.drawLine(QPointF(9.5, 10), QPointF(11, 11.5));
        p.drawLine(QPointF(12, 13), QPointF(13.5, 14.2));
        p.drawLine(QPointF(9, 7), QPointF(13, 3));
        plug(p, QPointF(2.5, 13.5), 45);
        plug(p, QPointF(13.5, 2.5), 45);
    });
}

QPixmap desktop()
{
    return draw([](QPainter &p) {
        p.setPen(pen(QColor(120, 40, 20)));
        p.setBrush(QColor(210, 80, 50));
        // A house: a roof triangle, then the wall below it, then the door over the wall.
        QPainterPath roof;
        roof.moveTo(1, 8);
        roof.lineTo(8, 1.5);
        roof.lineTo(15, 8);
        roof.closeSubpath();
        p.drawPath(roof);
        p.setBrush(QColor(245, 230, 200));
        p.drawRect(QRectF(3, 8, 10, 7));
        p.setBrush(QColor(130, 80, 40));
        p.drawRect(QRectF(7, 10.5, 3, 4.5));
    });
}

QPixmap up()
{
    return draw(
        [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 110, 200));
            // The arrow points up from y 2. Its head base is at 11 and its shaft ends at 20,
            // inside the 22-pixel height, centred on x 32 of the 64-pixel width that suits the
            // wide up button.
            p.drawPath(blockArrow(QPointF(32, 2), { 18, 9 }, { 7, 9 }, false));
        },
        QSize(64, 22));
}

QPixmap addFavourite()
{
    return draw([](QPainter &p) {
        star(p, QPointF(7, 8), 6.5, QColor(250, 200, 40));
        p.setPen(pen(QColor(20, 130, 20), 2.0));
        // A green plus sign over the star's lower right.
        p.drawLine(QPointF(12.5, 9), QPointF(12.5, 15));
        p.drawLine(QPointF(9.5, 12), QPointF(15.5, 12));
    });
}

QPixmap favourites()
{
    return draw([](QPainter &p) { star(p, QPointF(8, 8.5), 7.5, QColor(250, 200, 40)); });
}

QPixmap notePad()
{
    return draw([](QPainter &p) {
        sheet(p, QRectF(1.5, 2.5, 10, 12.5), QColor(255, 250, 200));
        p.setPen(pen(QColor(60, 60, 60), 0.8));
        p.setBrush(QColor(240, 190, 40));
        QPainterPath pencil;
        // A pencil polygon drawn over the sheet's top right corner, its point ending near the
        // middle of the sheet.
        pencil.moveTo(14.5, 1.5);
        pencil.lineTo(15.8, 2.8);
        pencil.lineTo(9, 9.6);
        pencil.lineTo(7.4, 10.2);
        pencil.lineTo(8, 8.6);
        pencil.closeSubpath();
        p.drawPath(pencil);
    });
}

} // namespace pictures
