/*
 * Keyboard shortcuts for a folder-list page. The bind helper creates one QShortcut per key
 * sequence. Each shortcut is parented to the widget whose focus or window decides when it fires,
 * and the action is connected to a receiver, so the action stops when the receiver is destroyed.
 */
#include "ListKeys.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QShortcut>

namespace listkeys {

namespace {
void bind(QWidget *widget, const QList<QKeySequence> &keys, Qt::ShortcutContext context, QObject *receiver,
    const std::function<void()> &action)
{
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, widget);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, receiver, action);
    }
}
} // namespace

void bindOpenAndUp(QAbstractItemView *list, QObject *receiver, std::function<void()> open, std::function<void()> up)
{
    // Qt::Key_Enter is the keypad key; WidgetShortcut fires only while the list itself has focus.
    bind(list, { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }, Qt::WidgetShortcut, receiver, open);
    bind(list, { QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Up) }, Qt::WidgetShortcut, receiver,
        up);
}

void bindPathBoxFocus(QWidget *page, QLineEdit *pathBox)
{
    // A hidden page's shortcut is not active: only the page showing answers.
    bind(page, { QKeySequence(Qt::CTRL | Qt::Key_L) }, Qt::WindowShortcut, pathBox, [pathBox] {
        pathBox->setFocus(Qt::ShortcutFocusReason);
        // Selecting the whole path lets typing replace it at once.
        pathBox->selectAll();
    });
}

} // namespace listkeys
