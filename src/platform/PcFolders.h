#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

// What the PC's file system says about a path, and the places a user starts from.
namespace pcfolders {

// "Is folder". A path whose kind cannot be read (missing, a dangling link, no access)
// is neither a folder nor a file: a delete or an upload must not take it for either,
// so every caller decides for itself what to do with it. Links count as what they point to.
enum class PathKind { folder, file, unreadable };
PathKind pathKind(const QString &path);
PathKind pathKind(const QFileInfo &entry);

// Removes those of the given folders (parents before their children) that are empty,
// children first: what a stopped or failed paste made and nothing was written to. A
// folder holding anything, a file that arrived or one the user put there, stays.
void removeEmptyFolders(const QStringList &parentsFirst);

// Gives a folder a modification time; false when the file system refuses it.
bool setModified(const QString &folder, const QDateTime &time);

// The desktop folder, or the home folder when there is none.
QString desktopFolder();

// A volume the user would pick in the drive box.
struct Volume
{
    QString name;
    QString rootPath;
};
// On Windows the drive letters; elsewhere the root file system, the volume holding the
// home folder and removable media. Pseudo file systems are no place for files.
QList<Volume> userVolumes();
// Pure: whether a volume mounted at rootPath is one to offer, given where home lives.
bool isUserVolume(const QString &rootPath, const QString &homeVolumeRoot);

} // namespace pcfolders
