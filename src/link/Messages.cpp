/*
 * Builds the text of each message sent to the phone as a fixed marker followed by its fields, and
 * converts directory listings to and from their sectioned text. Multi-entry requests join their
 * entries with lineSeparator, and two-field requests put pairSeparator between the fields. Phone
 * folders are joined to names with no separator added, so callers pass folders that already end in
 * '/'. phoneName and phoneParent split a phone path at its last slash.
 */
#include "Messages.h"

#include "Frame.h"

namespace msg {

namespace {
QString joinLines(const QStringList &lines)
{
    return lines.join(lineSeparator);
}

QStringList splitSection(QStringView section, QStringView separator)
{
    const QList<QStringView> pieces = section.split(separator);
    // Exactly as long as needed: a listing's sizes and times stay while it is shown.
    QStringList items;
    items.reserve(pieces.size());
    for (QStringView item : pieces)
        items.append(item.toString());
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
    // The target is the phone folder plus the source's own name, so "/a/b.txt" into "/c/" asks for
    // "/c/b.txt".
    return localMove + sourcePath + pairSeparator + phoneFolder + phoneName(sourcePath);
}

QString textMessage(QStringView body)
{
    return text + body;
}

QString copyToPhoneLine(qint64 fileSize, QStringView phoneFolder, QStringView name)
{
    // The announced size includes frame::overhead, so it counts the framing bytes as well as the
    // file's.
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

QString disconnectMessage(QStringView phoneClipText)
{
    return disconnect + phoneClipText;
}

QString phoneName(QStringView phonePath)
{
    // With no slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is the name;
    // "/a/b.txt" gives "b.txt", and "/a/" gives "".
    return phonePath.sliced(phonePath.lastIndexOf(u'/') + 1).toString();
}

QString phoneParent(QStringView phonePath)
{
    // The parent keeps its trailing slash: "/a/b.txt" gives "/a/", and a path without a slash
    // gives "".
    return phonePath.first(phonePath.lastIndexOf(u'/') + 1).toString();
}

DirectoryListing parseListing(QStringView listingText)
{
    DirectoryListing listing;
    const QList<QStringView> sections = listingText.split(listingSection);
    // The section count lets callers tell a section that never arrived from one that arrived
    // empty.
    listing.sectionCount = int(sections.size());
    // An empty section is an empty list, not one empty entry.
    auto items = [&](int index, QStringView separator) {
        return sections.size() > index && !sections[index].isEmpty() ? splitSection(sections[index], separator)
                                                                     : QStringList();
    };
    listing.folders = items(0, listingFolderSeparator);
    listing.files = items(1, listingFileSeparator);
    listing.sizes = items(2, listingValueSeparator);
    listing.times = items(3, listingValueSeparator);
    // Only the fifth section is taken as the identifier; any sections after it are ignored.
    if (sections.size() > 4)
        listing.identifier = sections[4].toString();
    return listing;
}

QString buildListing(const DirectoryListing &listing)
{
    // Every section is written, even empty ones, so parseListing of the result always sees five
    // sections and reads each empty list back as empty.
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
