#pragma once

#include "PhoneFolderWalk.h"
#include "TransferJob.h"

#include <QObject>
#include <QStringList>

#include <functional>

class ListingRequests;
class PhoneLink;
class Prompter;

// The phone folders of a download: walks them before the download is planned, and
// after a cut removes from the phone the folders it left empty, listed again first.
class FolderDownload final : public QObject
{
    Q_OBJECT

public:
    FolderDownload(ListingRequests &listings, PhoneLink &link, Prompter &prompter, QObject *parent = nullptr);

    using Walked = std::function<void(const PhoneFolderWalk::Tree &tree)>;
    using Failed = std::function<void(const QString &message)>;
    // Walks the phone folders (paths without a trailing "/"); exactly one of done and
    // failed runs, unless the walk is cancelled first.
    void walk(const QStringList &phoneFolders, Walked done, Failed failed);
    void cancelWalk();
    // A cut has moved what it could out of these phone folders: those now empty go.
    void removeEmptiedAfterCut(const QStringList &phoneFolders);
    void phoneLeft();

    // "正在读取目录…" with the count found so far.
    static QString walkText(qsizetype folders, qsizetype files);

Q_SIGNALS:
    void walkProgressed(qsizetype folders, qsizetype files);

private:
    void removeEmptied(const PhoneFolderWalk::Tree &tree);

    PhoneLink &m_link;
    Prompter &m_prompter;
    PhoneFolderWalk m_walk;
    // The paste waiting for the walk; both empty for the walk after a cut.
    Walked m_done;
    Failed m_failed;
};

// Reading the phone folders of a paste, shown in the progress window like a transfer
// and stopped like one; the download is planned from its tree.
class FolderWalkJob final : public TransferJob
{
    Q_OBJECT

public:
    FolderWalkJob(FolderDownload &folders, QStringList phoneFolders, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    bool holdsWindow() const override { return true; }
    qint64 totalBytes() const override { return -1; }
    QString summary() const override { return m_result.stopReason; }

    const PhoneFolderWalk::Tree &tree() const { return m_tree; }

private:
    FolderDownload &m_folders;
    QStringList m_phoneFolders;
    PhoneFolderWalk::Tree m_tree;
};
