#include "FileTypeIcons.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// A shortcut is a few lines; anything longer is not read whole.
constexpr qint64 maxShortcutSize = 64 * 1024;

// The value of key in the "[Desktop Entry]" group of a desktop shortcut.
QString desktopEntryValue(const QByteArray &shortcut, QByteArrayView key)
{
    bool inEntry = false;
    for (const QByteArray &rawLine : shortcut.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
        } else if (inEntry && line.startsWith(key)) {
            const QByteArray rest = line.mid(key.size()).trimmed();
            if (rest.startsWith('='))
                return QString::fromUtf8(rest.mid(1).trimmed());
        }
    }
    return {};
}
} // namespace

FileTypeIcons::FileTypeIcons()
{
    // Some platforms (offscreen) search no icon folders of the desktop, and without a
    // desktop session no theme is named: the desktop's folders and a full theme take
    // over then, so pictures and music are not blank pages.
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString &folder :
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"icons"_s, QStandardPaths::LocateDirectory)) {
        if (!searchPaths.contains(folder))
            searchPaths.append(folder);
    }
    QIcon::setThemeSearchPaths(searchPaths);
    if (!QIcon::hasThemeIcon(u"text-x-generic"_s))
        QIcon::setThemeName(u"Adwaita"_s);
    QStyle *style = QApplication::style();
    m_folder = style->standardIcon(QStyle::SP_DirIcon);
    m_program = style->standardIcon(QStyle::SP_DesktopIcon);
    m_document = style->standardIcon(QStyle::SP_FileIcon);
}

QIcon FileTypeIcons::forFileName(const QString &fileName)
{
    // Names are compared exactly: only ".exe" in this case is a program.
    if (fileName.endsWith(u".exe"_s, Qt::CaseSensitive))
        return m_program;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return m_document;
    const QString suffix = fileName.sliced(dot);
    if (const QIcon *cached = m_bySuffix.object(suffix))
        return *cached;
    const QIcon icon = lookUp(fileName);
    m_bySuffix.insert(suffix, new QIcon(icon));
    return icon;
}

QIcon FileTypeIcons::forEntry(const QFileInfo &entry)
{
    if (entry.isDir())
        return m_folder;
    if (entry.isSymLink())
        return forFileName(QFileInfo(entry.symLinkTarget()).fileName());
    if (entry.fileName().endsWith(u".desktop"_s, Qt::CaseSensitive))
        return forDesktopShortcut(entry.filePath());
    return forFileName(entry.fileName());
}

QIcon FileTypeIcons::forDesktopShortcut(const QString &path)
{
    QFile file(path);
    if (file.size() > maxShortcutSize || !file.open(QIODevice::ReadOnly))
        return m_document;
    const QByteArray shortcut = file.readAll();
    const QString type = desktopEntryValue(shortcut, "Type");
    if (type == u"Application"_s)
        return m_program;
    if (type == u"Directory"_s)
        return m_folder;
    const QUrl target(desktopEntryValue(shortcut, "URL"));
    if (type != u"Link"_s || !target.isLocalFile())
        return m_document;
    // The target's own kind decides, but a shortcut to a shortcut is not followed.
    const QFileInfo targetInfo(target.toLocalFile());
    return targetInfo.isDir() ? m_folder : forFileName(targetInfo.fileName());
}

QIcon FileTypeIcons::lookUp(const QString &fileName) const
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // The default type means the extension is unknown: no icon of its own.
    if (type.isDefault())
        return m_document;
    for (const QString &name : { type.iconName(), type.genericIconName() }) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return m_document;
}
