#pragma once

#include "Controls.h"

#include <QTabBar>

// Tabs of one width: the phone picture of the top bar sits at a fixed place in the
// second tab's leading blanks, whatever the length of the captions.
class FixedTabBar final : public QTabBar
{
    Q_OBJECT

public:
    // Where the phone picture ends, from the second tab's left edge, with a blank pixel
    // or two before the caption.
    static constexpr int pictureReach = 24;

    using QTabBar::QTabBar;

    void setTabWidth(int width);
    // The width at which every caption fits and the phone picture stays inside the
    // leading blanks of the centred caption.
    int neededTabWidth() const;

protected:
    QSize tabSizeHint(int index) const override;

private:
    int m_tabWidth = controls::designTabWidth;
};
