#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QToolButton>

#include <initializer_list>


// Building blocks of the window's pages: every control is placed by pixel at its
// designed place and carries its design name as objectName().
namespace controls {

inline constexpr QSize iconSize { 16, 16 };
inline constexpr int designTabWidth = 90;
inline constexpr int tabCount = 2;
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
// A page covers a large area; its mask is the area of its controls (hidden ones
// included, since they may show later) so what lies under it stays clickable.
void maskToControls(QWidget *page);

// The height a path box or the drive box needs to show a line of its font uncut:
// the text, the frame and the box's own margin of one pixel above and below.
int oneLineBoxHeight(const QWidget *box);

// A dialog placed by pixel for a 9 pt font grows in proportion, controls and all, when
// its font is larger, so that captions whose length changes as it runs are never cut.
void scaleToFont(QWidget *dialog);

// The room the window's font needs beyond the designed places; all zero when the
// designed places fit the captions, as they do at the usual desktop font.
struct CaptionRoom
{
    int tab = 0; // wider tabs, each
    int hint = 0; // a wider connection hint
    int status = 0; // a wider status label
    int strip = 0; // a taller strip of tabs and small buttons
    int pathRow = 0; // taller path boxes

    // How much larger than designed the smallest window is.
    QSize windowGrowth() const { return { tabCount * tab + hint + status, strip + pathRow }; }
};

// The rows of the window, top to bottom. A row grows by the room its captions need and
// moves down by the room of the rows above it; only the body takes what the window adds.
enum class Row { strip, pathRow, body };

// The controls of a page with their designed places and the rule that moves each one
// when the window is larger than designed: a control keeps its distance to the window
// edges it is anchored to (Qt::LeftEdge, Qt::RightEdge, both to stretch; Qt::BottomEdge
// to stretch down) and always to the top of its row.
class Arrangement final
{
public:
    struct Rule
    {
        QWidget *control;
        Row row;
        Qt::Edges anchors;
    };

    Arrangement() = default;
    // Takes each control's present geometry as its designed place.
    Arrangement(std::initializer_list<Rule> rules);

    // growth: what the window adds to the area of these controls, which moves right by
    // shift when a column left of it grows.
    void apply(const CaptionRoom &room, QSize growth, int shift = 0) const;
    static QRect arranged(QRect design, Row row, Qt::Edges anchors, const CaptionRoom &room, QSize growth);

private:
    struct Placement
    {
        Rule rule;
        QRect design;
    };

    QList<Placement> m_placements;
};

} // namespace controls
