/*
 * Walks every subdirectory with QDirIterator, counting the files and summing their sizes; folders
 * themselves add nothing.
 */
#include "FilesBelow.h"

#include <QDirIterator>

std::pair<int, qint64> filesBelow(const QString &folder)
{
    int files = 0;
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        bytes += it.nextFileInfo().size();
        ++files;
    }
    return { files, bytes };
}
