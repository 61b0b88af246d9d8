/*
 * Reads, appends and removes entries in one favourites text, each entry being name, separator,
 * path and ";". Removal scans character by character, so only whole entries that begin at an entry
 * start are dropped.
 */
#include "FavouriteEntries.h"

#include "wire/GbkCodec.h"

namespace favourites {

namespace {

constexpr QStringView nameSeparator = u"|*|";
constexpr QChar entryEnd = u';';

QString entryText(const Favourite &favourite)
{
    return favourite.name + nameSeparator + favourite.path + entryEnd;
}

} // namespace

QList<Favourite> parseEntries(QStringView value)
{
    QList<Favourite> entries;
    // A value ending in ";" leaves an empty last piece; it has no separator and is skipped like
    // any malformed piece.
    for (const QStringView piece : value.split(entryEnd)) {
        const QList<QStringView> parts = piece.split(nameSeparator);
        if (parts.size() == 2)
            entries.append({ parts[0].toString(), parts[1].toString() });
    }
    return entries;
}

bool storable(QStringView text)
{
    return !text.contains(entryEnd) && !text.contains(nameSeparator) && gbk::canEncode(text);
}

QString appendEntry(QStringView value, const Favourite &favourite)
{
    return value + entryText(favourite);
}

QString removeEntry(QStringView value, const Favourite &favourite)
{
    const QString entry = entryText(favourite);
    QString kept;
    kept.reserve(value.size());
    for (qsizetype pos = 0; pos < value.size();) {
        const bool entryStart = pos == 0 || value[pos - 1] == entryEnd;
        // The scan goes on after a removal, so every duplicate of the entry goes, not just the
        // first.
        if (entryStart && value.sliced(pos).startsWith(entry)) {
            pos += entry.size();
            continue;
        }
        kept.append(value[pos]);
        ++pos;
    }
    return kept;
}

} // namespace favourites
