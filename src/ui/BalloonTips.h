#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Tips bound to a control, and tips bound to a rectangle of a window: the latter show
// wherever the pointer rests over that area, even over a control that has no tip.
class BalloonTips final : public QObject
{
    Q_OBJECT

public:
    explicit BalloonTips(QWidget *window);

    void bindToControl(QWidget *control, const QString &text);
    // The area is the control's rectangle in the window, wherever the control has
    // moved since (the window can be resized).
    void bindToArea(QWidget *control, const QString &text);

    // The tip of the window area under pos (window coordinates); empty when none.
    QString areaTipAt(QPoint pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct AreaTip
    {
        QPointer<QWidget> control;
        QString text;
    };

    QWidget *m_window;
    QList<AreaTip> m_areaTips;
};
