#pragma once

#include "RowOrder.h"

#include <QAbstractTableModel>
#include <QList>

// What the PC list's and the phone list's models share: the columns of the details
// view, the sort by a column that keeps folders first, and the one row whose caption
// may be edited in place.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Column -1 gives the rows' unsorted order. The order holds for the rows of later
    // listings too; the selection and the current row keep their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The one row whose caption may be edited, -1 for none.
    void setEditableRow(int row) { m_editableRow = row; }
    int editableRow() const { return m_editableRow; }

protected:
    // What each row is sorted by, in the present order of the rows.
    virtual QList<roworder::Facts> rowFacts() const = 0;
    // The positions of the rows in their unsorted order; see roworder::sorted.
    virtual QList<int> unsortedOrder() const = 0;
    // Puts the rows in order: new row i is the present row positions[i].
    virtual void permuteRows(const QList<int> &positions) = 0;
    // Puts rows just put in (between the begin and the end of a reset) in the sort order.
    void orderNewRows();

private:
    QList<int> positions() const;

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_editableRow = -1;
};
