#include "FileList.h"

#include "Controls.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVariant>

#include <algorithm>

namespace filelist {

namespace {
// The columns' widths when details are first shown; the last one takes what is left.
constexpr int detailsWidths[] = { 300, 90, 150, 110 };
constexpr const char *widthsSet = "dozozadurDetailsWidthsSet";
} // namespace

QTreeView *make(QWidget *parent, const QString &designName, QRect geometry)
{
    auto *view = controls::place(new QTreeView(parent), designName, geometry);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setIconSize(controls::iconSize);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Captions change only through the rename command, never by a stray key or click.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setSortIndicatorShown(true);
    view->header()->setSectionsClickable(true);
    view->header()->hide();
    return view;
}

void setMode(QTreeView *view, Mode mode)
{
    const bool details = mode == Mode::details;
    view->header()->setVisible(details);
    const int columns = view->model() ? view->model()->columnCount() : 1;
    for (int column = 1; column < columns; ++column)
        view->setColumnHidden(column, !details);
    // In list mode the one column shown is the last one and takes the whole width. The
    // widths the user gave the columns stay for the next time details are shown.
    if (details && !view->property(widthsSet).toBool()) {
        view->setProperty(widthsSet, true);
        for (int column = 0; column < std::min<int>(columns, int(std::size(detailsWidths))); ++column)
            view->setColumnWidth(column, detailsWidths[column]);
    }
}

Mode mode(const QTreeView *view)
{
    return view->header()->isHidden() ? Mode::list : Mode::details;
}

QList<int> selectedRows(const QAbstractItemView &view)
{
    QList<int> rows;
    if (!view.selectionModel())
        return rows;
    for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int currentRow(const QAbstractItemView &view)
{
    const QModelIndex current = view.currentIndex();
    return current.isValid() ? current.row() : -1;
}

} // namespace filelist
