#include "ListingContent.h"

#include "PhoneNames.h"

#include <algorithm>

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
