#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What a PC selection holds, folder by folder and file by file, for an upload that
// builds it again below a phone folder. Only reads the disk.
namespace pcTree {

// Past either bound nothing is sent: a tree that large is most likely a mistake, and a
// link loop the walk did not see would end here too.
inline constexpr int maxEntries = 100000;
inline constexpr int maxDepth = 64;

struct File
{
    QString sourcePath;
    QString relativePath; // "/"-separated, below the target folder
    qint64 size = 0;
};

struct LeftOut
{
    QString path; // as the PC shows it
    QString reason;
};

struct Tree
{
    QStringList folders; // relative paths, each after its parent
    QList<File> files;
    QList<LeftOut> leftOut;
    QStringList tooLarge; // files the phone's 32-bit frame length cannot announce
    QString stopped; // set when a bound was passed: the tree is not to be sent
};

// The selected entries, each a PC path with the name it takes in the target folder.
// A folder is walked whole. A link inside it is followed only to a place inside the same
// chosen folder, and never to a folder it is already in; what is left out says why.
Tree walk(const QList<std::pair<QString, QString>> &selected);

// Whether any of the paths is a folder: such a selection is uploaded through walk().
bool holdsFolder(const QStringList &paths);

} // namespace pcTree
