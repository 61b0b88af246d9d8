#pragma once

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QObject;
class QWidget;

// The keyboard habits of a page with a folder list. The keys act only where they belong,
// so they never take a key from the shared edit commands or from an edit box.
namespace listkeys {

// With the list focused: Enter opens the current row, Backspace and Alt+Up go up.
void bindOpenAndUp(QAbstractItemView *list, QObject *receiver, std::function<void()> open, std::function<void()> up);
// Ctrl+L anywhere in the window puts the focus in the path box of the page showing.
void bindPathBoxFocus(QWidget *page, QLineEdit *pathBox);

} // namespace listkeys
