#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QAbstractItemView;
class QTreeView;
class QWidget;

// The two file lists: one view that shows its rows either as a list of captions or in
// details, with a column each for name, size, time and type under a header that sorts.
namespace filelist {

enum class Mode { list, details };

// A list of icons and captions with multiple selection, in list mode. Rows are
// selected whole, so a click in any column selects its row.
QTreeView *make(QWidget *parent, const QString &designName, QRect geometry);
void setMode(QTreeView *view, Mode mode);
Mode mode(const QTreeView *view);

// The rows with a selected cell, in ascending order, each once.
QList<int> selectedRows(const QAbstractItemView &view);
// The row of the current cell, whatever its column; -1 for none.
int currentRow(const QAbstractItemView &view);

} // namespace filelist
