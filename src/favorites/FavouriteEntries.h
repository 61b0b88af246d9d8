#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The favourites of one phone as set.ini keeps them: one text of entries, each the name,
// "|*|", the phone path and ";", in the order they were added, with no escaping. Pure
// functions over that text; reading and writing it is the caller's business.
namespace favourites {

struct Favourite
{
    QString name;
    QString path;

    bool operator==(const Favourite &) const = default;
};

// The well-formed entries in store order. A piece without "|*|", or with it more than
// once, is not a favourite and is skipped (it stays in the store untouched).
QList<Favourite> parseEntries(QStringView value);

// False for a name or path that holds ";" or "|*|" (the entry would read back cut in
// pieces) or has no GBK form (set.ini could not hold it).
bool storable(QStringView text);

// The value with the favourite appended as the last entry.
QString appendEntry(QStringView value, const Favourite &favourite);

// The value without any whole occurrence of the favourite's entry: one that starts the
// value or follows a ";". Every other character stays where it was, so an entry named
// "ba" survives the removal of "a" with the same path.
QString removeEntry(QStringView value, const Favourite &favourite);

} // namespace favourites
