/*
 * Maps "/sdcard" phone paths onto one canonical folder on disk and carries out the file operations
 * the peer asks for. locate is the gate: it normalises the path, refuses "..", names that cannot
 * travel and links that lead outside, and returns both the phone form and the local form. Listing,
 * removing, creating, moving and the readable and writable checks each call it first, then look at
 * what kind of entry sits at the local path before touching the disk. Failures come back as reason
 * texts, an empty text meaning success.
 */
#include "PhoneStorage.h"

#include "wire/GbkCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// Modification times in listings are written in this form.
constexpr QStringView timeFormat = u"yyyy-MM-dd HH:mm:ss";

// The text before the last "/"; the parent folder of a local path.
QString localParent(const QString &path)
{
    // The max keeps a leading "/" as the parent: "/a" gives "/" rather than an empty text, and
    // "/home/x/DCIM" gives "/home/x".
    return path.first(std::max<qsizetype>(path.lastIndexOf(u'/'), 1));
}

// exists() follows links, so a link whose target is gone reports false; isSymLink still counts it
// as present.
bool existsOrIsLink(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}
} // namespace

// m_root stays empty unless rootDir is a folder, which is what isValid reports; the canonical form
// has links and ".." resolved, so isInside can compare by prefix.
PhoneStorage::PhoneStorage(const QString &rootDir)
{
    const QFileInfo info(rootDir);
    if (info.isDir())
        m_root = info.canonicalFilePath();
}

// The first offending character decides the reason; a tab, for example, is reported as U+0009
// (hex, upper case, padded to four digits).
QString PhoneStorage::whyNameStays(QStringView name)
{
    for (QChar c : name) {
        if (c == u'|' || c == u'*')
            return u"the name holds \"%1\", which separates the pieces of the phone's messages"_s.arg(c);
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return u"the name holds the control character U+%1"_s.arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    if (!gbk::canEncode(name))
        return u"the name has no GBK form, the only text the phone's messages carry"_s;
    return {};
}

// An empty canonical path, which is what a missing target yields, counts as outside.
bool PhoneStorage::isInside(const QString &canonicalPath) const
{
    if (canonicalPath.isEmpty())
        return false;
    // With the root "/" the prefix test would look for "//", so everything is inside.
    if (m_root == u"/")
        return true;
    // The trailing "/" keeps "/data/sdcard2" from passing as inside "/data/sdcard".
    return canonicalPath == m_root || canonicalPath.startsWith(m_root + u'/');
}

PhoneStorage::Location PhoneStorage::locate(QStringView phonePath) const
{
    Location location;
    if (!isValid()) {
        location.refusal = u"the storage folder does not exist"_s;
        return location;
    }
    // Only "/sdcard" itself or something below it passes; "/sdcardX" does not.
    if (phonePath != mountPoint && !phonePath.startsWith(QString(mountPoint + u'/'))) {
        location.refusal = u"%1 is not under %2"_s.arg(phonePath, mountPoint);
        return location;
    }
    QStringList components;
    // Empty and "." parts are dropped, so "/sdcard//DCIM/./a" normalises to "/sdcard/DCIM/a".
    for (QStringView part : phonePath.sliced(mountPoint.size()).split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            location.refusal = u"%1 climbs out with \"..\""_s.arg(phonePath);
            return location;
        }
        if (!nameTravels(part)) {
            location.refusal = u"%1 holds a name the phone does not use"_s.arg(phonePath);
            return location;
        }
        components.append(part.toString());
    }
    location.phonePath = mountPoint.toString();
    location.localPath = m_root;
    for (const QString &component : std::as_const(components)) {
        location.phonePath += u'/' + component;
        // Skips the extra "/" when the root is "/" itself.
        location.localPath += (location.localPath.endsWith(u'/') ? u""_s : u"/"_s) + component;
    }

    // The deepest part of the path that exists decides where it really leads; a link
    // just below it that points nowhere could still be created through to outside.
    QString existing = location.localPath;
    QString firstMissing;
    // Walks up one folder at a time until an existing ancestor or the root is reached;
    // firstMissing ends as the child of that ancestor on the way down.
    while (!QFileInfo::exists(existing) && existing.size() > m_root.size()) {
        firstMissing = existing;
        existing = localParent(existing);
    }
    // A link there does not exist per exists() yet is one, so it points nowhere.
    if (!firstMissing.isEmpty() && QFileInfo(firstMissing).isSymLink()) {
        location.refusal = u"%1 goes through a link that points nowhere"_s.arg(phonePath);
        return location;
    }
    // Canonicalising the deepest existing part resolves any link along the way to where it really
    // leads.
    if (!isInside(QFileInfo(existing).canonicalFilePath())) {
        location.refusal = u"%1 leads outside the storage folder through a link"_s.arg(phonePath);
        return location;
    }
    return location;
}

PhoneStorage::Listing PhoneStorage::list(QStringView phoneFolder) const
{
    Listing result;
    result.listing.sectionCount = 5;

    // Above the storage there is only the storage itself, so going up from /sdcard/
    // shows it instead of nothing.
    if (!phoneFolder.isEmpty() && phoneFolder.count(u'/') == phoneFolder.size()) {
        result.listing.folders.append(mountPoint.toString());
        return result;
    }

    const Location folder = locate(phoneFolder);
    if (!folder.ok()) {
        result.refusal = folder.refusal;
        return result;
    }
    if (!QFileInfo(folder.localPath).isDir()) {
        result.refusal = u"%1 is not a folder"_s.arg(phoneFolder);
        return result;
    }

    const QDir dir(folder.localPath);
    const auto entries = dir.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString phonePath = folder.phonePath + u'/' + entry.fileName();
        // Names are checked before links, and skipped entries are reported by local path for the
        // log.
        if (const QString why = whyNameStays(entry.fileName()); !why.isEmpty()) {
            result.skipped.append(u"%1: %2"_s.arg(entry.filePath(), why));
            continue;
        }
        // A link whose target is gone has an empty canonical path, so it is skipped here as well.
        if (entry.isSymLink() && !isInside(entry.canonicalFilePath())) {
            result.skipped.append(u"%1: a link to outside the storage folder"_s.arg(entry.filePath()));
            continue;
        }
        // isDir and isFile follow links, so a link inside the storage lists as its target's kind;
        // sockets, pipes and devices are left out without a report.
        if (entry.isDir()) {
            result.listing.folders.append(phonePath);
        } else if (entry.isFile()) {
            result.listing.files.append(phonePath);
            result.listing.sizes.append(QString::number(entry.size()));
            result.listing.times.append(entry.lastModified().toString(timeFormat));
        }
    }
    return result;
}

QString PhoneStorage::removeFile(QStringView phonePath) const
{
    const Location file = locate(phonePath);
    if (!file.ok())
        return file.refusal;
    const QFileInfo info(file.localPath);
    // A link whose target is gone counts as present, so it can still be deleted.
    if (!existsOrIsLink(info))
        return u"%1 does not exist"_s.arg(phonePath);
    // A link to a folder passes here and only the link is removed.
    if (info.isDir() && !info.isSymLink())
        return u"%1 is a folder, not a file"_s.arg(phonePath);
    QFile target(file.localPath);
    if (!target.remove())
        return u"%1 could not be deleted: %2"_s.arg(phonePath, target.errorString());
    return {};
}

QString PhoneStorage::removeFolder(QStringView phonePath) const
{
    const Location folder = locate(phonePath);
    if (!folder.ok())
        return folder.refusal;
    // The root itself is refused; its contents can still be removed folder by folder.
    if (folder.isRoot())
        return u"%1 is the whole storage; it is not deleted"_s.arg(phonePath);
    const QFileInfo info(folder.localPath);
    // A link is removed as a link: its target's contents are not the request's to delete.
    if (info.isSymLink())
        return QFile::remove(folder.localPath) ? QString() : u"%1 could not be deleted"_s.arg(phonePath);
    if (!info.isDir())
        return u"%1 is not a folder"_s.arg(phonePath);
    if (!QDir(folder.localPath).removeRecursively())
        return u"%1 could not be deleted completely"_s.arg(phonePath);
    return {};
}

QString PhoneStorage::makeFolder(QStringView phonePath) const
{
    const Location folder = locate(phonePath);
    if (!folder.ok())
        return folder.refusal;
    const QFileInfo info(folder.localPath);
    if (info.isDir())
        return u"%1 exists already"_s.arg(phonePath);
    if (existsOrIsLink(info))
        return u"%1 exists already as a file"_s.arg(phonePath);
    if (!QDir().mkpath(folder.localPath))
        return u"%1 could not be created"_s.arg(phonePath);
    return {};
}

QString PhoneStorage::move(QStringView fromPhonePath, QStringView toPhonePath) const
{
    const Location from = locate(fromPhonePath);
    if (!from.ok())
        return from.refusal;
    const Location to = locate(toPhonePath);
    if (!to.ok())
        return to.refusal;
    if (from.isRoot() || to.isRoot())
        return u"the whole storage cannot be moved or replaced"_s;
    const QFileInfo source(from.localPath);
    if (!existsOrIsLink(source))
        return u"%1 does not exist"_s.arg(fromPhonePath);
    // After normalisation two spellings of one path compare equal, and moving onto itself succeeds
    // without touching the disk.
    if (from.localPath == to.localPath)
        return {};
    // Nobody was asked whether the target may go, so an existing one stays.
    if (existsOrIsLink(QFileInfo(to.localPath)))
        return u"%1 exists already; %2 is left where it is"_s.arg(toPhonePath, fromPhonePath);
    // The target's folder is not created on the way.
    if (!QFileInfo(localParent(to.localPath)).isDir())
        return u"the folder of %1 does not exist"_s.arg(toPhonePath);
    // QFile::rename copies across file systems; folders and links are renamed as they are.
    const bool moved = source.isFile() && !source.isSymLink() ? QFile::rename(from.localPath, to.localPath)
                                                              : QDir().rename(from.localPath, to.localPath);
    if (!moved)
        return u"%1 could not be moved to %2"_s.arg(fromPhonePath, toPhonePath);
    return {};
}

PhoneStorage::Location PhoneStorage::readableFile(QStringView phonePath) const
{
    Location file = locate(phonePath);
    if (!file.ok())
        return file;
    const QFileInfo info(file.localPath);
    // Only regular files: a pipe or a device would block or never end.
    if (!info.isFile())
        file.refusal = u"%1 is not a file"_s.arg(phonePath);
    else if (!info.isReadable())
        file.refusal = u"%1 is not readable"_s.arg(phonePath);
    return file;
}

PhoneStorage::Location PhoneStorage::writableFile(QStringView phonePath) const
{
    Location file = locate(phonePath);
    if (!file.ok())
        return file;
    const QFileInfo info(file.localPath);
    // An existing regular file passes and will be overwritten; a link to a regular file passes
    // too, since isFile follows links.
    if (file.isRoot() || info.isDir())
        file.refusal = u"%1 is a folder"_s.arg(phonePath);
    else if (existsOrIsLink(info) && !info.isFile())
        file.refusal = u"%1 is not a regular file"_s.arg(phonePath);
    else if (!QFileInfo(localParent(file.localPath)).isDir())
        file.refusal = u"the folder of %1 does not exist"_s.arg(phonePath);
    return file;
}
