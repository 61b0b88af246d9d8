#include "PictureCache.h"

qint64 PictureCache::cost(const QString &name, const Kept &kept)
{
    // The names and the hash's own share count too: a folder of many rows without pictures
    // must not grow without bound either.
    constexpr qint64 entryOverhead = 64;
    return kept.picture.sizeInBytes() + (name.size() + kept.time.size()) * qint64(sizeof(QChar)) + entryOverhead;
}

bool PictureCache::keep(const QString &folder, const File &file, const QImage &picture)
{
    Folder &kept = m_folders[folder];
    if (kept.lastShown == 0)
        kept.lastShown = ++m_shownCount;
    if (const auto old = kept.files.find(file.name); old != kept.files.end())
        drop(kept, old);
    const Kept entry { file.size, file.time, picture };
    const qint64 needed = cost(file.name, entry);
    while (m_bytes + needed > maxBytes) {
        if (!dropOldest(folder))
            return false;
    }
    // Looked up again: letting other folders go may have moved this one.
    m_folders[folder].files.insert(file.name, entry);
    m_bytes += needed;
    return true;
}

bool PictureCache::fetched(const QString &folder, const File &file) const
{
    const auto kept = m_folders.constFind(folder);
    if (kept == m_folders.cend())
        return false;
    const auto entry = kept->files.constFind(file.name);
    return entry != kept->files.cend() && entry->size == file.size && entry->time == file.time;
}

QImage PictureCache::picture(const QString &folder, const QString &name) const
{
    const auto kept = m_folders.constFind(folder);
    return kept == m_folders.cend() ? QImage() : kept->files.value(name).picture;
}

void PictureCache::listed(const QString &folder, const QList<File> &files)
{
    const auto kept = m_folders.find(folder);
    if (kept == m_folders.end())
        return;
    kept->lastShown = ++m_shownCount;
    QHash<QString, const File *> now;
    now.reserve(files.size());
    for (const File &file : files)
        now.insert(file.name, &file);
    for (auto entry = kept->files.begin(); entry != kept->files.end();) {
        const File *file = now.value(entry.key());
        if (file && file->size == entry->size && file->time == entry->time) {
            ++entry;
            continue;
        }
        m_bytes -= cost(entry.key(), *entry);
        entry = kept->files.erase(entry);
    }
}

void PictureCache::forgetFolder(const QString &folder)
{
    const auto kept = m_folders.find(folder);
    if (kept == m_folders.end())
        return;
    for (auto entry = kept->files.cbegin(); entry != kept->files.cend(); ++entry)
        m_bytes -= cost(entry.key(), *entry);
    m_folders.erase(kept);
}

void PictureCache::drop(Folder &folder, QHash<QString, Kept>::iterator file)
{
    m_bytes -= cost(file.key(), *file);
    folder.files.erase(file);
}

bool PictureCache::dropOldest(const QString &keptFolder)
{
    auto oldest = m_folders.end();
    for (auto folder = m_folders.begin(); folder != m_folders.end(); ++folder) {
        if (folder.key() != keptFolder && (oldest == m_folders.end() || folder->lastShown < oldest->lastShown))
            oldest = folder;
    }
    if (oldest == m_folders.end())
        return false;
    forgetFolder(oldest.key());
    return true;
}
