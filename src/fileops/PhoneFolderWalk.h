#pragma once

#include "protocol/Messages.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Finds everything under phone folders by asking the phone for one listing at a time
// ("|展开目录|"), each after the one before has come. Only the plain children a listing
// names of the folder asked are taken, and their names become PC paths relative to the
// folder pasted into only when they pass the safe-name rules; the rest are left out and
// named. A phone whose folders never end (a link loop) is stopped by the bounds on
// entries and levels.
class PhoneFolderWalk final : public QObject
{
    Q_OBJECT

public:
    // Folders and files found, not counting the folders the walk starts from.
    static constexpr qsizetype maxEntries = 100'000;
    // Levels below a starting folder.
    static constexpr int maxDepth = 64;

    struct Entry
    {
        QString phonePath; // without a trailing "/"
        QString relativePath; // "/"-separated below the PC folder, starting with the top folder's name
        qint64 size = -1; // files: the listed size, -1 when unknown
        QString time; // files: the listed time text
    };
    struct Tree
    {
        QList<Entry> folders; // parents before their children, the starting folders included
        QList<Entry> files;
        // Entries that cannot come to the PC, each with the reason.
        QStringList leftOut;
        // What stays on the phone for them: each entry's phone path, or for an entry
        // outside the folder walked, that folder. The folders above are not empty.
        QStringList leftOutPaths;
    };

    // Sends one listing request for the folder walked (a phone folder ending in "/");
    // false when it could not go out.
    using Request = std::function<bool(const QString &phoneFolder)>;

    explicit PhoneFolderWalk(Request request, QObject *parent = nullptr);
    void setRequest(Request request) { m_request = std::move(request); }

    // Walks each of the phone folders (phone paths without a trailing "/").
    void start(const QStringList &phoneFolders);
    bool isRunning() const { return m_running; }
    // Stops; the answer to a request still unanswered is let pass when it comes.
    void cancel();
    // A listing the phone sent in answer to this walk, as the command channel parsed it
    // or as the phone wrote it.
    void take(const msg::DirectoryListing &listing);
    void take(const QString &listing);

    // Pure: the folders of tree that hold no file and nothing left out, below them as
    // well, each as a phone path ending in "/", deepest first.
    static QStringList emptyFolders(const Tree &tree);

Q_SIGNALS:
    void progressed(qsizetype folders, qsizetype files);
    void finished(const PhoneFolderWalk::Tree &tree);
    void failed(const QString &message);

private:
    struct Pending
    {
        int folderIndex; // in m_tree.folders
        int depth;
    };

    void requestNext();
    void leaveOut(const QString &listed, const QString &reason, const QString &staying);
    void fail(const QString &message);
    // Whether a listed name may be asked for and written on the PC; the reason when not.
    static std::optional<QString> nameRefusal(const QString &name);

    Request m_request;
    bool m_running = false;
    bool m_awaiting = false; // a request of the running walk is unanswered
    Tree m_tree;
    QList<Pending> m_toList; // a stack: the next folder to list is last
    Pending m_listing {};
    qsizetype m_found = 0;
};
