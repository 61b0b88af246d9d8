#pragma once

#include <QHash>
#include <QImage>
#include <QString>

// The thumbnails fetched from the phone, by folder and name, kept while the program runs:
// a folder shown again shows its pictures without asking the phone. A picture belongs to
// the file as listed (its size and time): once the listing shows the file changed or gone,
// its picture goes. Everything kept, pictures and names, stays within maxBytes; room is
// made by letting go of the folders shown longest ago.
class PictureCache final
{
public:
    // About 850 pictures of the largest size kept.
    static constexpr qint64 maxBytes = 64 * 1024 * 1024;

    // The file a picture was fetched for, as the listing named it.
    struct File
    {
        QString name;
        qint64 size = -1;
        QString time;
    };

    // Keeps what the phone sent for file in folder (a null picture: the phone has none).
    // False when it could not be kept within maxBytes even after letting other folders go.
    bool keep(const QString &folder, const File &file, const QImage &picture);
    // Whether the phone was asked for file's picture and answered; fetched() is true for a
    // null picture too.
    bool fetched(const QString &folder, const File &file) const;
    QImage picture(const QString &folder, const QString &name) const;
    // The listing of folder now names only these files: pictures of files gone or changed
    // go; the folder counts as the one shown last.
    void listed(const QString &folder, const QList<File> &files);
    bool holds(const QString &folder) const { return m_folders.contains(folder); }
    void forgetFolder(const QString &folder);

    qint64 bytesKept() const { return m_bytes; }

private:
    struct Kept
    {
        qint64 size;
        QString time;
        QImage picture;
    };
    struct Folder
    {
        QHash<QString, Kept> files;
        quint64 lastShown = 0;
    };
    static qint64 cost(const QString &name, const Kept &kept);
    void drop(Folder &folder, QHash<QString, Kept>::iterator file);
    // Lets the folder shown longest ago go, never keptFolder; false when there is none.
    bool dropOldest(const QString &keptFolder);

    QHash<QString, Folder> m_folders;
    quint64 m_shownCount = 0;
    qint64 m_bytes = 0;
};
