#pragma once

#include <QCache>
#include <QFileInfo>
#include <QIcon>
#include <QString>

// The icon of a file as the desktop shows it: the MIME type from the desktop's database,
// its icon from the icon theme. Cached per extension, so a long listing costs one lookup
// per kind of file.
class FileTypeIcons final
{
public:
    // Folders hold few kinds of file; beyond this many the least used are looked up again.
    static constexpr int maxCachedTypes = 256;

    FileTypeIcons();

    // By name only, for entries that are not on this PC (the phone's).
    QIcon forFileName(const QString &fileName);
    // An entry of this PC: folders the folder icon; links and desktop shortcuts the icon
    // of what they point to.
    QIcon forEntry(const QFileInfo &entry);
    const QIcon &folder() const { return m_folder; }
    const QIcon &program() const { return m_program; }
    const QIcon &document() const { return m_document; }

private:
    QIcon forDesktopShortcut(const QString &path);
    QIcon lookUp(const QString &fileName) const;

    QIcon m_folder;
    QIcon m_program;
    QIcon m_document;
    QCache<QString, QIcon> m_bySuffix { maxCachedTypes };
};
