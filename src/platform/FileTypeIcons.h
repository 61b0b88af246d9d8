#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// The icon of a file by its name's extension, as the desktop shows it: the MIME type
// from the desktop's database, its icon from the icon theme. Cached per extension, so
// a long listing costs one lookup per kind of file.
class FileTypeIcons final
{
public:
    FileTypeIcons();

    QIcon forFileName(const QString &fileName);
    const QIcon &folder() const { return m_folder; }
    const QIcon &program() const { return m_program; }
    const QIcon &document() const { return m_document; }

private:
    QIcon lookUp(const QString &fileName) const;

    QIcon m_folder;
    QIcon m_program;
    QIcon m_document;
    QHash<QString, QIcon> m_bySuffix;
};
