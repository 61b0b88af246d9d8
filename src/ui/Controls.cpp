/*
 * Helpers that place and style controls by pixel, mask a page to its controls and grow a
 * pixel-placed dialog with its font; Arrangement records each control's geometry once at
 * construction and on every apply recomputes it from that record, so calling apply again with
 * other room or growth never compounds the earlier moves.
 */
#include "Controls.h"

#include <QFontMetrics>
#include <QRegion>
#include <QStyle>

#include <algorithm>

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

void maskToControls(QWidget *page)
{
    QRegion region;
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        region += child->geometry();
    page->setMask(region);
}

int oneLineBoxHeight(const QWidget *box)
{
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // For a font 16 pixels high and a frame of 1 this gives 16 + 2 × (1 + 1) = 20.
    return box->fontMetrics().height() + 2 * (frame + 1);
}

void scaleToFont(QWidget *dialog)
{
    constexpr qreal designPoints = 9;
    QFont designFont = dialog->font();
    designFont.setPointSizeF(designPoints);
    // With a font 20 pixels high against 15 for 9 pt, scale is 1.33: a control at (30, 60), 90 ×
    // 24, moves to (40, 80) and becomes 120 × 32.
    const qreal scale = qreal(dialog->fontMetrics().height()) / QFontMetrics(designFont).height();
    // A font at or below the design size leaves the dialog as placed; it never shrinks.
    if (scale <= 1)
        return;
    const auto scaled = [scale](int length) { return qRound(length * scale); };
    for (QWidget *control : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect place = control->geometry();
        control->move(scaled(place.x()), scaled(place.y()));
        // A control never resized takes the size of its caption when shown.
        if (control->testAttribute(Qt::WA_Resized))
            control->resize(scaled(place.width()), scaled(place.height()));
    }
    dialog->setFixedSize(scaled(dialog->width()), scaled(dialog->height()));
}

Arrangement::Arrangement(std::initializer_list<Rule> rules)
{
    for (const Rule &rule : rules)
        m_placements.append({ rule, rule.control->geometry() });
}

void Arrangement::apply(const CaptionRoom &room, QSize growth, int shift) const
{
    for (const Placement &placement : m_placements)
        placement.rule.control->setGeometry(
            arranged(placement.design, placement.rule.row, placement.rule.anchors, room, growth).translated(shift, 0));
}

QRect Arrangement::arranged(QRect design, Row row, Qt::Edges anchors, const CaptionRoom &room, QSize growth)
{
    // In the strip a control right of a tab moves with the wider tabs, and the small
    // buttons kept to the right edge leave room for the wider status label at its end.
    const bool strip = row == Row::strip;
    // Counts the 90-pixel design tabs left of the control, capped at two: a design left of 100
    // gives 1, of 200 gives 2, a negative one 0.
    const int tabsBefore = std::min(tabCount, std::max(0, design.left()) / designTabWidth);
    const int leftShift = strip ? room.tab * tabsBefore : 0;
    const int rightShift = strip ? growth.width() - room.status : growth.width();
    const bool keepsLeft = anchors.testFlag(Qt::LeftEdge);
    const int left = design.left() + (keepsLeft ? leftShift : rightShift);
    const int width = design.width() + (keepsLeft && anchors.testFlag(Qt::RightEdge) ? rightShift - leftShift : 0);

    const int top = design.top() + (strip ? 0 : room.strip) + (row == Row::body ? room.pathRow : 0);
    int height = design.height() + (strip ? room.strip : row == Row::pathRow ? room.pathRow : 0);
    // The bottom keeps its distance to the window's bottom: a body control designed at top 100,
    // height 300, with strip room 6, path room 4 and 40 added, gets top 110 and height 330.
    if (anchors.testFlag(Qt::BottomEdge))
        height = design.top() + design.height() + growth.height() - top;
    return { left, top, width, height };
}

} // namespace controls
