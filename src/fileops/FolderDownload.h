#pragma once

#include "PhoneFolderWalk.h"
#include "TransferJob.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class ConnectionManager;
class Phone;
class Prompter;

// The phone folders of a cut download: after the cut, the folders it left empty go from
// the phone, each listed again first by a walk of its own.
class FolderDownload final : public QObject
{
    Q_OBJECT

public:
    FolderDownload(ConnectionManager &connection, Prompter &prompter, QObject *parent = nullptr);

    // A cut has moved what it could out of these phone folders: those now empty go.
    void removeEmptiedAfterCut(const QStringList &phoneFolders);

    // "正在读取目录…" with the count found so far.
    static QString walkText(qsizetype folders, qsizetype files);
    // A walk whose listings are asked of phone, each answered to the walk alone.
    static PhoneFolderWalk::Request listingsOf(Phone *phone, PhoneFolderWalk &walk);

Q_SIGNALS:
    // The phone has answered the removal of emptied folders.
    void foldersRemoved();

private:
    ConnectionManager &m_connection;
    Prompter &m_prompter;
};

// Reading the phone folders of a paste, shown in the progress window like a transfer
// and stopped like one; the download is planned from its tree.
class FolderWalkJob final : public TransferJob
{
    Q_OBJECT

public:
    FolderWalkJob(Phone *phone, QStringList phoneFolders, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    bool holdsWindow() const override { return true; }
    qint64 totalBytes() const override { return -1; }
    QString summary() const override { return m_result.stopReason; }

    const PhoneFolderWalk::Tree &tree() const { return m_tree; }

private:
    QStringList m_phoneFolders;
    // Destroyed with the job: an answer still owed to it is read past.
    PhoneFolderWalk *m_walk;
    PhoneFolderWalk::Tree m_tree;
};
