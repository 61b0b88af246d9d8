/*
 * Holds the entries of one PC folder as a sortable table model. show replaces every row in one
 * reset and reapplies the current sort. data renders names, sizes, times and types, and loads each
 * row's icon lazily on first request. Editing the name cell only emits captionEdited. Dragging
 * rows exports them as local file URLs. The sort facts and row permutation come through the
 * FileListModel hooks.
 */
#include "PcListModel.h"

#include "FileDetails.h"
#include "platform/FileTypeIcons.h"

#include <QDateTime>
#include <QMimeData>
#include <QUrl>

#include <numeric>

using namespace Qt::StringLiterals;

PcListModel::PcListModel(FileTypeIcons &icons, QObject *parent)
    : FileListModel(parent)
    , m_icons(icons)
{
    // New models sort by name, ascending.
    sort(roworder::nameColumn);
}

int PcListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PcListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return roworder::alignment(index.column());
    if (role == Qt::DecorationRole && index.column() == roworder::nameColumn) {
        // The icon is looked up once and cached in the row, which data may do from a const method
        // because the field is writable there.
        if (row.icon.isNull())
            row.icon = row.folder ? m_icons.folder() : m_icons.forEntry(row.entry);
        return row.icon;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case roworder::nameColumn:
        return row.entry.fileName();
    case roworder::sizeColumn:
        // Folders show no size.
        return row.folder ? QString() : sizeText(row.entry.size());
    case roworder::modifiedColumn:
        return row.entry.lastModified().toString(u"yyyy-MM-dd HH:mm"_s);
    case roworder::typeColumn:
        return roworder::typeText(row.entry.fileName(), row.folder);
    default:
        return {};
    }
}

bool PcListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Returns false in every case: the row keeps its old name, and the edit is only reported
    // through captionEdited.
    Q_EMIT captionEdited(name(index.row()), value.toString());
    return false;
}

QStringList PcListModel::mimeTypes() const
{
    return { u"text/uri-list"_s };
}

QMimeData *PcListModel::mimeData(const QModelIndexList &indexes) const
{
    // One URL per row, whichever cells were dragged, in the order of the rows.
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    // Several cells of one row collapse to a single row, so each file appears once.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QUrl> urls;
    for (const int row : std::as_const(rows))
        urls.append(QUrl::fromLocalFile(path(row)));
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void PcListModel::show(const QString &folder, const QList<QFileInfo> &entries, const QList<bool> &isFolder)
{
    // One reset for the whole folder: the view lays out once.
    beginResetModel();
    m_folder = folder;
    m_rows.clear();
    m_rows.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        m_rows.append({ entries.at(i), isFolder.value(i), {} });
    // A row index from the old listing would point at an unrelated file.
    setEditableRow(-1);
    // Done inside the reset, so the sort of new rows needs no layout signals.
    orderNewRows();
    endResetModel();
}

int PcListModel::rowOf(const QString &name) const
{
    // Returns the first row whose file name matches exactly, letter case included; -1 when none
    // matches.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).entry.fileName() == name)
            return row;
    }
    return -1;
}

QList<roworder::Facts> PcListModel::rowFacts() const
{
    QList<roworder::Facts> facts;
    facts.reserve(m_rows.size());
    const bool byTime = sortColumn() == roworder::modifiedColumn;
    for (const Row &row : m_rows) {
        // Times cost a look at the disk's record of each file: only a sort by them asks.
        const QDateTime modified = byTime ? row.entry.lastModified() : QDateTime();
        // A folder's size is -1 so it never compares as a file size; a missing or invalid time
        // becomes roworder::unknownTime.
        facts.append({ row.entry.fileName(), row.folder, row.folder ? -1 : row.entry.size(),
            modified.isValid() ? modified.toMSecsSinceEpoch() : roworder::unknownTime });
    }
    return facts;
}

QList<int> PcListModel::unsortedOrder() const
{
    // The identity list: position i is present row i.
    QList<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

void PcListModel::permuteRows(const QList<int> &positions)
{
    // A fresh list is built so every position indexes the rows as they were before the move.
    QList<Row> ordered;
    ordered.reserve(positions.size());
    for (const int position : positions)
        ordered.append(m_rows.at(position));
    m_rows = std::move(ordered);
}
