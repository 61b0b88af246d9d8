#pragma once

#include "DownloadJob.h"
#include "PhoneFolderWalk.h"
#include "UploadJob.h"
#include "state/Clipboard.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Planners: what the user chose, the phone folder's listing and the PC folder become a
// plan of typed entries. Wire text is made only when a job sends a message.
namespace plans {

struct Upload
{
    UploadPlan plan;
    // Set when a bound of the tree walk was passed: nothing is to be sent.
    QString stopped;
    // Files the phone's 32-bit frame length cannot announce; left out of the plan.
    QStringList tooLarge;
};

// The selected PC entries into phoneFolder, whose listing shows phoneFiles as files and
// phoneFolders as folders.
// A selection holding a folder goes as a tree; a folder whose name the phone holds as a
// file is left out, as the phone could not make it. Reads the disk.
Upload upload(const QList<PcClipEntry> &entries, const QString &phoneFolder, const QSet<QString> &phoneFiles,
    const QSet<QString> &phoneFolders = {});

// The phone files (below the PC folder by their relative paths) and the folders to make
// for them, as a download into pcFolder.
DownloadPlan download(const QList<PhoneFolderWalk::Entry> &files, const QList<PhoneFolderWalk::Entry> &folders,
    const QString &pcFolder, bool cut);

// Whether a PC target name is taken: by a file, a folder or a link (a dangling one too).
bool targetTaken(const QString &pcPath);

// Whether the PC file at pcPath looks like the phone file listed with size and time:
// a file (not a link) of that size, modified at that time to the second when one is known.
bool looksTheSame(const QString &pcPath, qint64 size, const std::optional<QDateTime> &time);

// The folder links on the way to the relative paths below pcFolder (the paths
// themselves included): nothing is written through them. As the PC shows them.
QStringList folderLinksInTheWay(const QString &pcFolder, const QStringList &relativePaths);

} // namespace plans
