/*
 * Turns a user's choice into typed plans. upload walks the PC selection through pcTree and skips
 * top folders the phone already lists. download maps phone walk entries to PC paths below
 * pcFolder. The remaining helpers inspect the PC disk before anything is written there.
 */
#include "TransferPlans.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace plans {

Upload upload(const QList<PcClipEntry> &entries, const QString &phoneFolder, const QSet<QString> &phoneFiles,
    const QSet<QString> &phoneFolders)
{
    Upload result;
    result.plan.phoneFolder = phoneFolder;
    QList<std::pair<QString, QString>> selected;
    QList<pcTree::LeftOut> clashes;
    QStringList paths;
    for (const PcClipEntry &entry : entries) {
        paths.append(entry.path);
        // Only a folder that clashes with a phone file is left out here; a file with the same name
        // goes on to the walk.
        if (phoneFiles.contains(entry.name) && QFileInfo(entry.path).isDir())
            clashes.append({ QDir::toNativeSeparators(entry.path), QCoreApplication::translate("plans", "手机上已有同名文件") });
        else
            selected.append({ entry.path, entry.name });
    }
    pcTree::Tree walked = pcTree::walk(selected);
    result.stopped = walked.stopped;
    result.tooLarge = walked.tooLarge;
    // Clashing entries count too, so a selection holding any folder goes as a tree even when that
    // folder was left out.
    result.plan.tree = pcTree::holdsFolder(paths);
    // A folder the listing shows is there: the phone promises no answer to making it again.
    for (const QString &folder : std::as_const(walked.folders)) {
        // A top-level "Docs" the phone already lists is not made again. "Docs/sub" contains a
        // slash, so it is always kept.
        if (folder.contains(u'/') || !phoneFolders.contains(folder))
            result.plan.folders.append(folder);
    }
    result.plan.files = walked.files;
    result.plan.leftOut = clashes + walked.leftOut;
    return result;
}

DownloadPlan download(const QList<PhoneFolderWalk::Entry> &files, const QList<PhoneFolderWalk::Entry> &folders,
    const QString &pcFolder, bool cut)
{
    const QDir base(pcFolder);
    DownloadPlan plan;
    plan.cut = cut;
    for (const PhoneFolderWalk::Entry &folder : folders)
        plan.folders.append(base.filePath(folder.relativePath));
    for (const PhoneFolderWalk::Entry &file : files)
        plan.files.append({ file.phonePath, base.filePath(file.relativePath), file.size, file.time });
    return plan;
}

bool targetTaken(const QString &pcPath)
{
    const QFileInfo info(pcPath);
    // exists follows a link, so a dangling link reads as absent; isSymLink still counts it as
    // taken.
    return info.exists() || info.isSymLink();
}

bool looksTheSame(const QString &pcPath, qint64 size, const std::optional<QDateTime> &time)
{
    const QFileInfo info(pcPath);
    // An unknown size (negative) never matches, and neither does a link.
    if (!info.isFile() || info.isSymLink() || size < 0 || info.size() != size)
        return false;
    // Whole seconds are compared; with no time known, the size alone decides.
    return !time || info.lastModified().toSecsSinceEpoch() == time->toSecsSinceEpoch();
}

QStringList folderLinksInTheWay(const QString &pcFolder, const QStringList &relativePaths)
{
    QStringList links;
    const QDir base(pcFolder);
    for (const QString &relative : relativePaths) {
        qsizetype from = 0;
        // For "a/b/c" this checks "a", "a/b" and "a/b/c", stops at the first link, and ends once
        // from passes the end. An empty relative path checks pcFolder itself.
        while (from <= relative.size()) {
            qsizetype slash = relative.indexOf(u'/', from);
            if (slash < 0)
                slash = relative.size();
            const QString path = base.filePath(relative.first(slash));
            if (QFileInfo(path).isSymLink()) {
                const QString shown = QDir::toNativeSeparators(path);
                // Each link is named once, in the PC's own separators.
                if (!links.contains(shown))
                    links.append(shown);
                break;
            }
            from = slash + 1;
        }
    }
    return links;
}

} // namespace plans
