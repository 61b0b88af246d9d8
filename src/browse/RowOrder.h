#pragma once

#include <QCollator>
#include <QList>
#include <QString>
#include <QVariant>

#include <limits>

// The columns of both file lists and the one order both sort their rows in: folders
// before files whichever way, then by the column, names in natural order (letter case
// ignored, numbers by value, so "track2" comes before "track10").
namespace roworder {

enum Column { nameColumn, sizeColumn, modifiedColumn, typeColumn, columnCount };

inline constexpr qint64 unknownTime = std::numeric_limits<qint64>::min();

// What a row is sorted by.
struct Facts
{
    QString name;
    bool folder = false;
    qint64 size = -1; // -1: unknown
    qint64 modified = unknownTime; // milliseconds since the epoch
};

// The caption of a column in the header of the details view.
QString header(int column);
// What the type column says: "文件夹", or the extension in capitals and " 文件" ("JPG 文件"),
// or "文件" for a name without one.
QString typeText(const QString &name, bool folder);
// Sizes and times stand to the right, as numbers do.
QVariant alignment(int column);

// The collator of the user's language in numeric mode, letter case ignored. The bare "C"
// locale compares code points only, which would put "10" before "9".
QCollator naturalOrder();

// Pure: the positions of rows in the order the column sorts them: result[i] is the
// index in rows of the row shown i-th. Equal keys keep their present order.
QList<int> sorted(const QList<Facts> &rows, int column, Qt::SortOrder order);

} // namespace roworder
