#pragma once

#include "link/Messages.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FileTypeIcons;

// One row of the phone list: everything the page shows or a command needs of it.
struct PhoneRow
{
    QString name;
    bool isFolder = false;
    // The listed size; -1 when the phone gave none or not a number.
    qint64 size = -1;
    QString time;
    // The thumbnail fetched for a file row; empty until then.
    QByteArray picture;
};

// A phone path longer than this is not taken from a listing: it would become the path
// box and go back to the phone in every later request.
inline constexpr qsizetype maxPhonePathLength = 4096;
// A listing shows at most this many rows; the rest is left out and the user told.
inline constexpr qsizetype maxListingRows = 200'000;

// The rows a listing makes: its folders, then its files, each with its own size and
// time (pieces left empty by a doubled separator make no row and take no value).
struct PhoneFolderContent
{
    QList<PhoneRow> rows;
    int folderCount = 0;
    // Entries beyond maxListingRows that make no row.
    qsizetype rowsLeftOut = 0;
    // The folder the listing is of: the parent of its last folder entry, or of its
    // first file entry when there is one; none for an empty listing.
    std::optional<QString> listedFolder;
};

// Pure: the rows of a listing. sizes and times are the listing's own value sections,
// or the earlier ones where this listing leaves them out.
PhoneFolderContent phoneFolderContent(
    const msg::DirectoryListing &listing, const QStringList &sizes, const QStringList &times);

// The phone list's model: the folder the phone listed last, folder rows first. Icons
// are looked up only for the rows a view draws.
class PhoneFolderModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    PhoneFolderModel(FileTypeIcons &icons, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void replace(PhoneFolderContent content);
    void clear();

    const PhoneRow &row(int row) const { return m_rows.at(row); }
    // phoneDirCount: the folder rows at the top.
    int folderCount() const { return m_folderCount; }
    int fileCount() const { return int(m_rows.size()) - m_folderCount; }
    bool isFolderRow(int row) const { return row < m_folderCount; }
    // File number k (from 0) is row folderCount() + k.
    void setPicture(int fileNumber, QByteArray picture);
    void clearPictures();

private:
    FileTypeIcons &m_icons;
    QList<PhoneRow> m_rows;
    int m_folderCount = 0;
};
