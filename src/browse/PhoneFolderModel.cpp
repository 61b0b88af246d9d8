#include "PhoneFolderModel.h"

#include "FileDetails.h"
#include "fileops/PhoneNames.h"
#include "platform/FileTypeIcons.h"

#include <QColor>
#include <QHash>
#include <QMimeData>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The phone may write "./" inside its paths; a name is taken after that is undone.
QString cleanPath(const QString &phonePath)
{
    // Most paths have none: they are shared, not searched twice.
    if (!phonePath.contains(u"./"))
        return phonePath;
    return QString(phonePath).replace(u"./"_s, u"/"_s);
}

PictureCache::File fileOf(const PhoneRow &row)
{
    return { row.name, row.size, row.time };
}

bool isPlainChild(const QString &entry, const QString &folder)
{
    const QString name = msg::phoneName(entry);
    return msg::phoneParent(entry) == folder && !name.isEmpty() && name != u"."_s && name != u".."_s;
}
} // namespace

QList<qint64> listedSizes(const QStringList &sizeTexts)
{
    QList<qint64> sizes;
    sizes.reserve(sizeTexts.size());
    for (const QString &text : sizeTexts) {
        bool ok = false;
        const qint64 size = text.toLongLong(&ok);
        sizes.append(ok && size >= 0 ? size : -1);
    }
    return sizes;
}

std::optional<QDateTime> listedTime(const QString &text)
{
    // What phones are known to send; seconds may be left out.
    static const QStringList formats = { u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy/MM/dd HH:mm:ss"_s,
        u"yyyy/MM/dd HH:mm"_s, u"yyyy-M-d H:mm:ss"_s, u"yyyy-M-d H:mm"_s, u"yyyy/M/d H:mm:ss"_s, u"yyyy/M/d H:mm"_s };
    const QString trimmed = text.trimmed();
    for (const QString &format : formats) {
        const QDateTime time = QDateTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QString unreadableNameNotice(const QString &name)
{
    return PhoneFolderModel::tr("手机发来的名字电脑无法读回,不能对它操作:\n") + name;
}

PhoneFolderContent phoneFolderContent(const msg::DirectoryListing &listing, const QList<qint64> &sizes,
    const QStringList &times, const std::optional<QString> &childrenOf)
{
    PhoneFolderContent content;
    content.rowsLeftOut = listing.entriesLeftOut;
    content.rows.reserve(std::min(listing.folders.size() + listing.files.size(), maxListingRows));
    // False for an entry that makes no row: empty, too long, not a child of the folder
    // asked for, or beyond the row limit.
    auto takes = [&content, &childrenOf](const QString &entry) {
        if (entry.isEmpty() || entry.size() > maxPhonePathLength)
            return false;
        if (childrenOf && !isPlainChild(entry, *childrenOf)) {
            content.notChildren.append(entry);
            return false;
        }
        if (content.rows.size() < maxListingRows)
            return true;
        ++content.rowsLeftOut;
        return false;
    };
    const QString *lastFolder = nullptr;
    for (const QString &entry : listing.folders) {
        if (!takes(entry))
            continue;
        lastFolder = &entry;
        content.rows.append({ msg::phoneName(cleanPath(entry)), true, -1, {}, int(content.rows.size()) });
    }
    if (lastFolder)
        content.listedFolder = msg::phoneParent(*lastFolder);
    content.folderCount = int(content.rows.size());
    bool firstFile = true;
    // The k-th file entry owns the k-th size and time, empty entries included, so an
    // empty piece cannot shift the values of the files after it.
    for (qsizetype k = 0; k < listing.files.size(); ++k) {
        if (!takes(listing.files[k]))
            continue;
        const QString path = cleanPath(listing.files[k]);
        if (firstFile)
            content.listedFolder = msg::phoneParent(path);
        firstFile = false;
        content.rows.append(
            { msg::phoneName(path), false, sizes.value(k, -1), times.value(k), int(content.rows.size()) });
    }
    content.timesCoverFiles = times.size() >= content.rows.size() - content.folderCount;
    // A folder that cannot be asked for would leave every later refresh unsendable, and an
    // entry without a "/" names no folder; the one shown before stays instead.
    if (content.listedFolder
        && (content.listedFolder->isEmpty() || !phoneNames::requestCanCarry(*content.listedFolder)))
        content.listedFolder.reset();
    return content;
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
        if (m_picturesAsIcons) {
            if (const QImage shown = picture(index.row()); !shown.isNull())
                return shown;
        }
        return m_icons.forFileName(entry.name);
    case Qt::ForegroundRole:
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
    setEditableRow(-1);
    m_timesCoverFiles = content.timesCoverFiles;
    orderNewRows();
    indexListedRows();
    endResetModel();
}

void PhoneFolderModel::append(const QList<PhoneRow> &rows)
{
    if (rows.isEmpty())
        return;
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
    return m_rows.at(m_rowOfListed.at(m_folderCount + fileNumber));
}

void PhoneFolderModel::setPicture(int fileNumber, const QImage &picture)
{
    const int listed = m_folderCount + fileNumber;
    if (fileNumber < 0 || listed >= m_rows.size())
        return;
    const int row = m_rowOfListed.at(listed);
    m_pictures.keep(m_listedFolder, fileOf(m_rows.at(row)), picture);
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
        facts.append({ row.name, row.isFolder, row.size, time ? time->toMSecsSinceEpoch() : roworder::unknownTime });
    }
    return facts;
}

QList<int> PhoneFolderModel::unsortedOrder() const
{
    QList<int> positions(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        positions[m_rows.at(row).listedIndex] = row;
    return positions;
}

void PhoneFolderModel::permuteRows(const QList<int> &positions)
{
    QList<PhoneRow> ordered;
    ordered.reserve(positions.size());
    for (const int position : positions)
        ordered.append(std::move(m_rows[position]));
    m_rows = std::move(ordered);
    indexListedRows();
}

void PhoneFolderModel::indexListedRows()
{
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
    return !row.isFolder && m_pictures.fetched(m_listedFolder, fileOf(row));
}

void PhoneFolderModel::showPicturesAsIcons(bool pictures)
{
    if (m_picturesAsIcons == pictures)
        return;
    m_picturesAsIcons = pictures;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, roworder::nameColumn), index(int(m_rows.size()) - 1, roworder::nameColumn),
            { Qt::DecorationRole });
}
