#pragma once

#include "Messages.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of a listing as a row: everything the phone list shows or a command needs of it.
struct PhoneRow
{
    QString name;
    bool isFolder = false;
    // The listed size; -1 when the phone gave none or not a number.
    qint64 size = -1;
    QString time;
    // The row's place in the listing, which a sort leaves as it was.
    int listedIndex = -1;

    // The phone sent the name in bytes that are not GBK: it is shown with replacement
    // characters and cannot be named back to the phone.
    bool unreadable() const { return name.contains(QChar::ReplacementCharacter); }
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
    // first file entry when there is one; none for an empty listing or one whose folder
    // could not be named back to the phone.
    std::optional<QString> listedFolder;
    // Every file row has its time: a listing with fewer times shows none at all.
    bool timesCoverFiles = false;
    // With a folder asked for: the entries that are not its plain children, as listed.
    QStringList notChildren;
};

// Pure: a listing's size section as numbers, -1 for a piece that is not a size.
QList<qint64> listedSizes(const QStringList &sizeTexts);
// Pure: the time a phone listing gives for a file ("2024-05-01 13:45:10" and the like,
// local time); nothing when the text is not one it can read.
std::optional<QDateTime> listedTime(const QString &text);

// Pure: the rows of a listing. sizes (from listedSizes) and times are the listing's own
// value sections, or the earlier ones where this listing leaves them out. With
// childrenOf (a folder ending in "/"), only its plain children make rows: entries whose
// parent is that folder as listed and whose name is not empty, "." or "..".
PhoneFolderContent phoneFolderContent(const msg::DirectoryListing &listing, const QList<qint64> &sizes,
    const QStringList &times, const std::optional<QString> &childrenOf = std::nullopt);
