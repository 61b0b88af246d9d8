#pragma once

#include "PhoneFolderWalk.h"

#include <QObject>
#include <QStringList>

#include <functional>

class ListingRequests;
class PhoneLink;
class ProgressWindow;
class Prompter;

// The folder half of a download from the phone: walks the phone folders being pasted
// with the progress window showing what has been found, and after a cut removes from
// the phone the folders it left empty. The files themselves come in the download run.
class FolderDownload final : public QObject
{
    Q_OBJECT

public:
    FolderDownload(ListingRequests &listings, PhoneLink &link, ProgressWindow &progress, Prompter &prompter,
        QObject *parent = nullptr);

    using Walked = std::function<void(const PhoneFolderWalk::Tree &tree)>;
    // Walks the phone folders (paths without a trailing "/"); done runs once everything
    // under them is known, never when the walk fails or the user cancels it.
    void walk(const QStringList &phoneFolders, Walked done);
    // The download that starts now moves these phone folders (none: it moves no folder).
    void cutStarting(const QStringList &phoneFolders);
    // The cut has ended; when every file came, the folders it emptied leave the phone.
    void cutEnded(bool complete);
    void phoneLeft();

    // "正在读取目录…" with the count found so far.
    static QString walkText(qsizetype folders, qsizetype files);

private:
    void removeEmptied(const PhoneFolderWalk::Tree &tree);

    PhoneLink &m_link;
    ProgressWindow &m_progress;
    Prompter &m_prompter;
    PhoneFolderWalk m_walk;
    Walked m_done; // the paste waiting for the walk; empty for the walk after a cut
    QStringList m_cutFolders;
};
