#pragma once

#include "PhoneFolderWalk.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ConnectionManager;
class FolderDownload;
class MainWindow;
class PcPane;
class PhoneFolderModel;
class PhoneLink;
class PhonePane;
class ProgressWindow;
class Prompter;
class UploadRun;
struct DownloadRunState;
struct PendingLists;
struct TransferRunState;

// The paste command: carries out what copy and cut recorded. On the PC tab a pending
// phone-side list is downloaded into the current PC folder; on the phone tab a pending
// PC-side list is uploaded into the phone folder shown, or cut phone files are moved
// there. The overwrite questions are asked one after another through the prompter's
// callbacks; nothing is sent before the last is answered.
class Paste final : public QObject
{
    Q_OBJECT

public:
    // The largest frame the phone's 32-bit length can announce.
    static constexpr qint64 maxAnnouncedLength = 0x7fffffff;

    Paste(MainWindow &window, PcPane &pcPane, const PhonePane &phonePane, const PhoneFolderModel &phoneFolder,
        PendingLists &pending, DownloadRunState &download, TransferRunState &run, PhoneLink &link,
        const ConnectionManager &connection, Prompter &prompter, ProgressWindow &progress, UploadRun &uploadRun,
        FolderDownload &folderDownload, QObject *parent = nullptr);

    void paste();
    // A cut that stopped keeps what did not move pending: it can be pasted again.
    void cutEnded(bool complete);

    // Free bytes of the disk holding a PC folder; -1 when unknown (nothing is checked).
    using SpaceQuery = std::function<qint64(const QString &folder)>;
    // The disk's own answer (QStorageInfo) unless replaced, e.g. by a test playing a full disk.
    void setSpaceQuery(SpaceQuery query) { m_spaceQuery = std::move(query); }

    // Pure: whether listed sizes (-1: unknown, not counted) fit into available bytes;
    // the bytes missing when they do not.
    static qint64 missingSpace(const QList<qint64> &sizes, qint64 available);

    // The text shown for a shortage of space.
    static QString noSpaceText(const QString &folder, qint64 missing);

private:
    // What a download brings: files with their paths below the PC folder, the folders
    // to make there first, and after a cut the phone folders it empties.
    struct DownloadPlan
    {
        QList<PhoneFolderWalk::Entry> files;
        QList<PhoneFolderWalk::Entry> folders;
        QStringList cutFolders;
    };

    void download();
    static QStringList folderRoots(const PhoneFolderWalk::Tree &tree);
    void askDownloadOverwrites(const DownloadPlan &plan, bool offerAll);
    void startDownload(const DownloadPlan &plan, const QList<bool> &declined);

    void upload();
    void startUpload(const QList<bool> &declined);
    void move();
    void finalStep();
    // Asks the overwrite question for each entry that clashes, one after another;
    // done gets the declined flags. overwriteAll: a Yes asks whether every later clash
    // is overwritten too.
    void askOverwrites(const QStringList &questions, bool overwriteAll, std::function<void(QList<bool>)> done);
    void setPasteEnabled(bool enabled);

    MainWindow &m_window;
    PcPane &m_pcPane;
    const PhonePane &m_phonePane;
    const PhoneFolderModel &m_phoneFolder;
    PendingLists &m_pending;
    DownloadRunState &m_download;
    TransferRunState &m_run;
    PhoneLink &m_link;
    const ConnectionManager &m_connection;
    Prompter &m_prompter;
    ProgressWindow &m_progress;
    UploadRun &m_uploadRun;
    FolderDownload &m_folderDownload;
    SpaceQuery m_spaceQuery;
    // Questions of a paste are being asked: another paste waits for them.
    bool m_asking = false;
};
