/*
 * Shared table-model behaviour for file lists: the column headers and alignment, drag flags, the
 * single editable name cell, and sorting. Subclasses supply the rows' sort facts, their unsorted
 * order and a way to permute them. The rows are reordered in place, and persistent indexes and the
 * editable row are moved to follow them.
 */
#include "FileListModel.h"

int FileListModel::columnCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : roworder::columnCount;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return roworder::header(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return roworder::alignment(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    // Every cell can be dragged; only the editable row's name cell can also be edited.
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    return index.isValid() && index.row() == m_editableRow && index.column() == roworder::nameColumn
        ? flags | Qt::ItemIsEditable
        : flags;
}

QList<int> FileListModel::positions() const
{
    return m_sortColumn < 0 ? unsortedOrder() : roworder::sorted(rowFacts(), m_sortColumn, m_sortOrder);
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Computed before permuting, since rowFacts describes the rows in their present order.
    const QList<int> newOrder = positions();
    // Inverse permutation: newOrder [2, 0, 1] gives newRowOf [1, 2, 0], the new row of each old
    // row.
    QList<int> newRowOf(newOrder.size());
    for (int row = 0; row < newOrder.size(); ++row)
        newRowOf[newOrder.at(row)] = row;
    permuteRows(newOrder);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(index.row() < newRowOf.size() ? this->index(newRowOf.at(index.row()), index.column()) : index);
    changePersistentIndexList(before, after);
    // The editable row follows its file to the new position.
    if (m_editableRow >= 0 && m_editableRow < newRowOf.size())
        m_editableRow = newRowOf.at(m_editableRow);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::orderNewRows()
{
    // With no sort column the new rows keep the order they were put in.
    if (m_sortColumn >= 0)
        permuteRows(positions());
}
