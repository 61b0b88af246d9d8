#include "BalloonTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

BalloonTips::BalloonTips(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void BalloonTips::bindToControl(QWidget *control, const QString &text)
{
    control->setToolTip(text);
}

void BalloonTips::bindToArea(QWidget *control, const QString &text)
{
    const QRect area(control->mapTo(m_window, QPoint(0, 0)), control->size());
    m_areaTips.append({ area, text });
}

QString BalloonTips::areaTipAt(QPoint pos) const
{
    for (const AreaTip &tip : m_areaTips) {
        if (tip.area.contains(pos))
            return tip.text;
    }
    return {};
}

bool BalloonTips::eventFilter(QObject *watched, QEvent *event)
{
    // A control without a tip of its own passes its tooltip request up to the window,
    // with the position mapped into the window.
    if (watched == m_window && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = areaTipAt(help->pos());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, m_window);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
