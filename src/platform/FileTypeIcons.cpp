#include "FileTypeIcons.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QStyle>

using namespace Qt::StringLiterals;

FileTypeIcons::FileTypeIcons()
    : m_folder(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
    , m_program(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon))
    , m_document(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
{
}

QIcon FileTypeIcons::forFileName(const QString &fileName)
{
    // Names are compared exactly: only ".exe" in this case is a program.
    if (fileName.endsWith(u".exe"_s, Qt::CaseSensitive))
        return m_program;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : fileName.sliced(dot);
    auto cached = m_bySuffix.constFind(suffix);
    if (cached == m_bySuffix.constEnd())
        cached = m_bySuffix.insert(suffix, suffix.isEmpty() ? m_document : lookUp(fileName));
    return *cached;
}

QIcon FileTypeIcons::lookUp(const QString &fileName) const
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    for (const QString &name : { type.iconName(), type.genericIconName() }) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return m_document;
}
