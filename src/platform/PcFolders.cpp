/*
 * Answers questions about the PC's file system: what kind of entry a path is, which user volumes
 * exist, and where the desktop is. It also removes empty folders left by a paste and sets folder
 * modification times.
 */
#include "PcFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <chrono>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace pcfolders {

PathKind pathKind(const QString &path)
{
    return pathKind(QFileInfo(path));
}

PathKind pathKind(const QFileInfo &entry)
{
    // exists follows links, so a dangling link counts as unreadable.
    if (!entry.exists())
        return PathKind::unreadable;
    return entry.isDir() ? PathKind::folder : PathKind::file;
}

void removeEmptyFolders(const QStringList &parentsFirst)
{
    // Walking the list backwards removes children before their parents; rmdir leaves a folder that
    // is not empty and simply fails.
    for (auto folder = parentsFirst.crbegin(); folder != parentsFirst.crend(); ++folder)
        QDir().rmdir(*folder);
}

bool setModified(const QString &folder, const QDateTime &time)
{
    // The time is carried as milliseconds since 1970, then converted with file_clock::from_sys
    // into the file system's clock.
    const auto since1970 = std::chrono::milliseconds(time.toMSecsSinceEpoch());
    std::error_code error;
    // The UTF-16 path keeps non-ASCII names intact, and the error_code overload reports failure
    // instead of throwing.
    std::filesystem::last_write_time(std::filesystem::path(folder.toStdU16String()),
        std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(since1970)), error);
    return !error;
}

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A desktop location that is empty or is not an existing folder falls back to home.
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

bool isUserVolume(const QString &rootPath, const QString &homeVolumeRoot)
{
    // For example "/media/usb" and "/run/media/x" are offered, while "/proc" is offered only when
    // home lives on it.
    return rootPath == u"/"_s || rootPath == homeVolumeRoot || rootPath.startsWith(u"/media/"_s)
        || rootPath.startsWith(u"/run/media/"_s);
}

QList<Volume> userVolumes()
{
    QList<Volume> volumes;
#ifdef Q_OS_WIN
    for (const QFileInfo &drive : QDir::drives())
        volumes.append({ QDir::toNativeSeparators(drive.absoluteFilePath()).chopped(1), drive.absoluteFilePath() });
#else
    // The root is always listed first and skipped in the loop, so it appears exactly once.
    volumes.append({ u"/"_s, u"/"_s });
    const QString homeVolumeRoot = QStorageInfo(QDir::homePath()).rootPath();
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        const QString root = storage.rootPath();
        if (root == u"/"_s || !storage.isValid() || !storage.isReady() || !isUserVolume(root, homeVolumeRoot))
            continue;
        // A named volume shows as its name with the root in brackets, such as "Data
        // (/media/data)"; an unnamed one shows its root.
        volumes.append({ storage.name().isEmpty() ? root : storage.name() + u" ("_s + root + u')', root });
    }
#endif
    return volumes;
}

} // namespace pcfolders
