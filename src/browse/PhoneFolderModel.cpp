/*
 * Holds the phone folder's rows and decides which folder they belong to. show() merges a listing's
 * sections with the sizes and times kept from earlier listings, prunes the picture cache, then
 * replace() swaps in every row under one reset. Each row keeps its listedIndex, its place in the
 * listing, and m_rowOfListed maps that index back to the row. File numbers and unsorting therefore
 * survive any column sort. Pictures are cached per folder and keyed by each file's name, size and
 * time.
 */
#include "PhoneFolderModel.h"

#include "FileDetails.h"
#include "protocol/PhoneNames.h"
#include "platform/FileTypeIcons.h"

#include <QColor>
#include <QHash>
#include <QMimeData>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Key for the picture cache: the same name with another size or time is a different file.
PictureCache::File fileOf(const PhoneRow &row)
{
    return { row.name, row.size, row.time };
}

} // namespace

QString unreadableNameNotice(const QString &name)
{
    return PhoneFolderModel::tr("手机发来的名字电脑无法读回,不能对它操作:\n") + name;
}

PhoneFolderModel::PhoneFolderModel(FileTypeIcons &icons, QObject *parent)
    : FileListModel(parent)
    , m_icons(icons)
{
}

int PhoneFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PhoneFolderModel::data(const QModelIndex &index, int role) const
{
    // A stale index past the last row yields nothing rather than reading out of range.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PhoneRow &entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case roworder::nameColumn:
            return entry.name;
        case roworder::sizeColumn:
            return sizeText(entry.size);
        case roworder::modifiedColumn:
            return entry.time;
        case roworder::typeColumn:
            return roworder::typeText(entry.name, entry.isFolder);
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() != roworder::nameColumn)
            return {};
        if (entry.isFolder)
            return m_icons.folder();
        // A null picture (none fetched, or the phone has none) falls back to the type icon below.
        if (m_picturesAsIcons) {
            if (const QImage shown = picture(index.row()); !shown.isNull())
                return shown;
        }
        return m_icons.forFileName(entry.name);
    case Qt::ForegroundRole:
        // Grey marks rows whose names commands cannot send back to the phone.
        return entry.unreadable() ? QVariant(QColor(Qt::gray)) : QVariant();
    case Qt::TextAlignmentRole:
        return roworder::alignment(index.column());
    default:
        return {};
    }
}

QStringList PhoneFolderModel::mimeTypes() const
{
    return { QString(rowsMimeType) };
}

QMimeData *PhoneFolderModel::mimeData(const QModelIndexList &indexes) const
{
    // The captions, for whoever looks; the drop itself takes the list's selection.
    QStringList names;
    for (const QModelIndex &index : indexes) {
        if (index.column() == roworder::nameColumn)
            names.append(data(index).toString());
    }
    auto *mime = new QMimeData;
    mime->setData(QString(rowsMimeType), names.join(u'\n').toUtf8());
    return mime;
}

bool PhoneFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Always returns false, so the view keeps the old caption until a listing shows the rename.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Q_EMIT captionEdited(value.toString());
    return false;
}

qsizetype PhoneFolderModel::show(const msg::DirectoryListing &listing)
{
    // Sections missing at the end keep what the previous listing said.
    if (listing.sectionCount >= 3)
        m_listedSizes = listedSizes(listing.sizes);
    if (listing.sectionCount >= 4)
        m_listedTimes = listing.times;
    PhoneFolderContent content = phoneFolderContent(listing, m_listedSizes, m_listedTimes);
    const qsizetype rowsLeftOut = content.rowsLeftOut;
    // A listing names its own folder, so its rows never show under another one asked for
    // meanwhile; an empty one names none and is the folder asked for, else still the one
    // shown. Any listing spends the request, so a later listing does not jump back to it.
    const QString requested = std::exchange(m_requestedFolder, {});
    const QString folder = content.listedFolder.value_or(requested.isEmpty() ? m_listedFolder : requested);
    m_listedFolder = folder;
    // Pictures of files that are gone or changed go with this listing, before anyone
    // looks at its rows; the rest stay.
    if (m_pictures.holds(folder)) {
        // Folder rows come first in content.rows, so starting at folderCount passes only files to
        // the cache.
        QList<PictureCache::File> files;
        files.reserve(content.rows.size() - content.folderCount);
        for (qsizetype row = content.folderCount; row < content.rows.size(); ++row) {
            files.append(fileOf(content.rows.at(row)));
        }
        m_pictures.listed(folder, files);
    }
    replace(std::move(content));
    return rowsLeftOut;
}

void PhoneFolderModel::replace(PhoneFolderContent content)
{
    // One reset for the whole listing: the view lays out once and nothing can run in
    // between.
    beginResetModel();
    m_rows = std::move(content.rows);
    m_folderCount = content.folderCount;
    // No row stays in edit across a new listing, since its row numbers no longer mean the same
    // entries.
    setEditableRow(-1);
    m_timesCoverFiles = content.timesCoverFiles;
    orderNewRows();
    // m_rowOfListed is rebuilt after orderNewRows, from the rows as they then stand.
    indexListedRows();
    endResetModel();
}

void PhoneFolderModel::append(const QList<PhoneRow> &rows)
{
    if (rows.isEmpty())
        return;
    // Appended rows go at the end and continue the listed numbering: with 3 rows, 2 more get
    // listedIndex 3 and 4.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    for (PhoneRow row : rows) {
        row.listedIndex = int(m_rows.size());
        m_rows.append(std::move(row));
    }
    indexListedRows();
    endInsertRows();
}

void PhoneFolderModel::clear()
{
    m_requestedFolder.clear();
    replace({});
}

const PhoneRow &PhoneFolderModel::listedFile(int fileNumber) const
{
    // File k is listed entry folderCount + k; with 2 folders, file 0 is entry 2, wherever the sort
    // moved it.
    return m_rows.at(m_rowOfListed.at(m_folderCount + fileNumber));
}

void PhoneFolderModel::setPicture(int fileNumber, const QImage &picture)
{
    const int listed = m_folderCount + fileNumber;
    // A file number outside the listing is dropped without storing anything.
    if (fileNumber < 0 || listed >= m_rows.size())
        return;
    const int row = m_rowOfListed.at(listed);
    m_pictures.keep(m_listedFolder, fileOf(m_rows.at(row)), picture);
    // With pictures hidden the cache still fills, and turning them on repaints through
    // showPicturesAsIcons.
    if (m_picturesAsIcons)
        Q_EMIT dataChanged(index(row, roworder::nameColumn), index(row, roworder::nameColumn), { Qt::DecorationRole });
}

QList<roworder::Facts> PhoneFolderModel::rowFacts() const
{
    QList<roworder::Facts> facts;
    facts.reserve(m_rows.size());
    const bool byTime = sortColumn() == roworder::modifiedColumn;
    for (const PhoneRow &row : m_rows) {
        // Reading a time text costs: only a sort by time reads them.
        const std::optional<QDateTime> time = byTime ? listedTime(row.time) : std::nullopt;
        // Rows whose time is not read or cannot be parsed carry unknownTime.
        facts.append({ row.name, row.isFolder, row.size, time ? time->toMSecsSinceEpoch() : roworder::unknownTime });
    }
    return facts;
}

QList<int> PhoneFolderModel::unsortedOrder() const
{
    // positions[k] is the row now holding listed entry k: listedIndex values [2,0,1] give
    // positions [1,2,0].
    QList<int> positions(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        positions[m_rows.at(row).listedIndex] = row;
    return positions;
}

void PhoneFolderModel::permuteRows(const QList<int> &positions)
{
    // New row i is old row positions[i]; the moved-from list is then replaced.
    QList<PhoneRow> ordered;
    ordered.reserve(positions.size());
    for (const int position : positions)
        ordered.append(std::move(m_rows[position]));
    m_rows = std::move(ordered);
    indexListedRows();
}

void PhoneFolderModel::indexListedRows()
{
    // Inverse of each row's listedIndex, which must cover 0 to rowCount-1 once each.
    m_rowOfListed.resize(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        m_rowOfListed[m_rows.at(row).listedIndex] = row;
}

QImage PhoneFolderModel::picture(int row) const
{
    // Only a picture fetched for the file as it is listed now.
    if (row < 0 || row >= m_rows.size() || !pictureFetched(m_rows.at(row)))
        return {};
    return m_pictures.picture(m_listedFolder, m_rows.at(row).name);
}

bool PhoneFolderModel::pictureFetched(const PhoneRow &row) const
{
    // Folder rows never have a picture, whatever the cache holds.
    return !row.isFolder && m_pictures.fetched(m_listedFolder, fileOf(row));
}

void PhoneFolderModel::showPicturesAsIcons(bool pictures)
{
    if (m_picturesAsIcons == pictures)
        return;
    m_picturesAsIcons = pictures;
    // An empty model is skipped because index(-1, …) would be invalid; otherwise the whole name
    // column repaints its icons.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, roworder::nameColumn), index(int(m_rows.size()) - 1, roworder::nameColumn),
            { Qt::DecorationRole });
}
