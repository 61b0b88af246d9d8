/*
 * Gives every tab one shared width, and computes the width every caption needs to fit with the
 * phone picture inside its leading blanks.
 */
#include "FixedTabBar.h"

#include <QFontMetrics>

#include <algorithm>

void FixedTabBar::setTabWidth(int width)
{
    // Same width: nothing to re-lay out.
    if (width == m_tabWidth)
        return;
    m_tabWidth = width;
    // The bar keeps its tabs' sizes until a caption changes.
    for (int index = 0; index < count(); ++index)
        setTabText(index, tabText(index));
}

int FixedTabBar::neededTabWidth() const
{
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (int index = 0; index < count(); ++index) {
        const QString caption = tabText(index);
        const qsizetype blanks
            = std::find_if(caption.begin(), caption.end(), [](QChar c) { return !c.isSpace(); }) - caption.begin();
        const int blanksWidth = metrics.horizontalAdvance(caption.left(blanks));
        // Twice, because the caption is centred: a caption 60 wide whose blanks take 8 needs 60 +
        // 2 × (24 − 8) = 92.
        width = std::max({ width, QTabBar::tabSizeHint(index).width(),
            metrics.horizontalAdvance(caption) + 2 * (pictureReach - blanksWidth) });
    }
    return width;
}

QSize FixedTabBar::tabSizeHint(int index) const
{
    return { m_tabWidth, QTabBar::tabSizeHint(index).height() };
}
