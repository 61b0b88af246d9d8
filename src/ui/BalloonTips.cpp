#include "BalloonTips.h"

#include <QHelpEvent>
#include <QToolTip>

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
    m_areaTips.append({ control, text });
}

QString BalloonTips::areaTipAt(QPoint pos) const
{
    for (const AreaTip &tip : m_areaTips) {
        if (tip.control && QRect(tip.control->mapTo(m_window, QPoint(0, 0)), tip.control->size()).contains(pos))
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
