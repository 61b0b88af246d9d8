/*
 * Builds each outgoing message by putting a protocol token in front of its arguments, and splits
 * an incoming directory listing into its sections. Lists are joined with lineSeparator and pairs
 * with pairSeparator. parseListing splits at listingSection, then splits each section with its own
 * separator through splitSection, which caps the pieces it makes.
 */
#include "Messages.h"

#include "wire/Frame.h"

namespace msg {

namespace {
QString joinLines(const QStringList &lines)
{
    return lines.join(lineSeparator);
}

// At most maxItems pieces are made; how many more the section holds is only counted, so
// a huge section costs a scan rather than a string per piece.
QStringList splitSection(QStringView section, QStringView separator, qsizetype maxItems, qsizetype &itemsLeftOut)
{
    QStringList items;
    qsizetype start = 0;
    while (true) {
        if (items.size() == maxItems) {
            // With maxItems 2 and section "a;b;c;d", start is at "c" once two pieces exist; "c;d"
            // holds one separator, so 1 + 1 = 2 more are counted.
            itemsLeftOut += 1 + section.sliced(start).count(separator);
            break;
        }
        const qsizetype end = section.indexOf(separator, start);
        // A trailing separator yields a final empty piece: "a;b;" gives "a", "b" and "".
        items.append(section.sliced(start, (end < 0 ? section.size() : end) - start).toString());
        if (end < 0)
            break;
        start = end + separator.size();
    }
    // Exactly as long as needed: a listing's sizes and times stay while it is shown.
    items.squeeze();
    return items;
}
} // namespace

QString announceDatagram(QStringView pcAddress)
{
    return announce + pcAddress;
}

QString expandDirRequest(QStringView phoneFolder)
{
    return expandDir + phoneFolder;
}

QString continueRequest()
{
    return continueSending.toString();
}

QString localMoveRequest(QStringView sourcePath, QStringView phoneFolder)
{
    return localMove + sourcePath + pairSeparator + phoneFolder + phoneName(sourcePath);
}

QString textMessage(QStringView body)
{
    return text + body;
}

QString copyToPhoneLine(qint64 fileSize, QStringView phoneFolder, QStringView name)
{
    // The size announced is the file size plus frame::overhead, so it counts the framed bytes
    // rather than the file alone.
    return QString::number(fileSize + frame::overhead) + pairSeparator + phoneFolder + name;
}

QString copyToPhoneRequest(QStringView headerLines)
{
    return copyToPhone + headerLines;
}

QString copyToPcRequest(const QStringList &phonePaths)
{
    return copyToPc + joinLines(phonePaths);
}

QString thumbnailRequest(const QStringList &lines)
{
    return thumbnails + joinLines(lines);
}

QString deletePhoneFilesRequest(const QStringList &phonePaths)
{
    return deletePhoneFiles + joinLines(phonePaths);
}

QString deletePhoneDirsRequest(const QStringList &phoneFolderPaths)
{
    return deletePhoneDirs + joinLines(phoneFolderPaths);
}

QString newFolderRequest(QStringView phoneFolder, QStringView name)
{
    return newFolder + phoneFolder + name + u'/';
}

QString renameRequest(QStringView oldPath, QStringView newPath)
{
    return rename + oldPath + pairSeparator + newPath;
}

QString disconnectMessage(const QStringList &phoneClipPaths)
{
    return disconnect + phoneClipPaths.join(lineSeparator);
}

QString phoneName(QStringView phonePath)
{
    // With no "/", lastIndexOf gives -1 and the whole path is the name: "a/b.txt" and "b.txt" both
    // give "b.txt".
    return phonePath.sliced(phonePath.lastIndexOf(u'/') + 1).toString();
}

QString phoneParent(QStringView phonePath)
{
    // With no "/", the parent is empty; "a/b.txt" gives "a/".
    return phonePath.first(phonePath.lastIndexOf(u'/') + 1).toString();
}

DirectoryListing parseListing(QStringView listingText, qsizetype maxEntries)
{
    DirectoryListing listing;
    const QList<QStringView> sections = listingText.split(listingSection);
    // The count lets a caller tell a section left out at the end from one sent empty.
    listing.sectionCount = int(sections.size());
    // An empty section is an empty list, not one empty entry.
    qsizetype valuesLeftOut = 0;
    auto items = [&](int index, QStringView separator, qsizetype &leftOut) {
        return sections.size() > index && !sections[index].isEmpty()
            ? splitSection(sections[index], separator, maxEntries, leftOut)
            : QStringList();
    };
    // Folders and files share entriesLeftOut; values beyond the limit are counted into a local
    // that is then discarded.
    listing.folders = items(0, listingFolderSeparator, listing.entriesLeftOut);
    listing.files = items(1, listingFileSeparator, listing.entriesLeftOut);
    listing.sizes = items(2, listingValueSeparator, valuesLeftOut);
    listing.times = items(3, listingValueSeparator, valuesLeftOut);
    if (sections.size() > 4)
        listing.identifier = sections[4].toString();
    return listing;
}

QString buildListing(const DirectoryListing &listing)
{
    // Sections are joined in the order parseListing reads them, though an empty list and a list of
    // one empty entry both parse back as empty.
    const QStringList sections {
        listing.folders.join(listingFolderSeparator),
        listing.files.join(listingFileSeparator),
        listing.sizes.join(listingValueSeparator),
        listing.times.join(listingValueSeparator),
        listing.identifier,
    };
    return sections.join(listingSection);
}

} // namespace msg
