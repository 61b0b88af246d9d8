#pragma once

#include "DownloadJob.h"
#include "PhoneFolderWalk.h"
#include "UploadJob.h"
#include "state/Clipboard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class ConnectionManager;
class FolderDownload;
class MainWindow;
class PcPane;
class PhoneFolderModel;
class PhonePane;
class Prompter;
class Settings;
class TransferJob;
class TransferSession;

// The paste command: plans what copy and cut recorded and hands the plan to the
// transfer session as a job. On the PC tab the phone-side entries are downloaded into
// the PC folder shown; on the phone tab the PC-side entries are uploaded into the phone
// folder listed, or cut phone files are moved there. The overwrite questions are asked
// one after another; nothing is sent before the last is answered. A paste while a
// transfer runs waits behind it.
class Paste final : public QObject
{
    Q_OBJECT

public:
    // set.ini: "1" makes a copy ask for all its files in one request, each further one
    // after a pause, for a phone that needs the original form.
    static constexpr QStringView transferSection = u"传输";
    static constexpr QStringView askTogetherKey = u"一次请求全部文件";

    Paste(MainWindow &window, PcPane &pcPane, PhonePane &phonePane, const PhoneFolderModel &phoneFolder,
        Clipboard &clipboard, const ConnectionManager &connection, Prompter &prompter,
        TransferSession &session, FolderDownload &folderDownload, const Settings &settings, QObject *parent = nullptr);

    void paste();
    // A listing named the phone: one that comes back after leaving mid-download is
    // offered to go on with what did not arrive.
    void phoneKeyShown(const QString &phoneKey);
    // Uploads PC entries into the phone folder listed without asking about names the
    // phone already shows: files dropped on the window.
    void uploadDropped(const QList<PcClipEntry> &entries);
    // Uploads PC entries into the phone folder listed with a paste's questions about
    // names the phone shows, the clipboard left alone: files sent from the desktop.
    // Entries that come while questions are open wait until they are answered.
    void uploadSent(const QList<PcClipEntry> &entries);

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
    // to make there first, and after a cut the phone folders it may empty.
    struct DownloadSelection
    {
        QList<PhoneFolderWalk::Entry> files;
        QList<PhoneFolderWalk::Entry> folders;
        QStringList cutFolders;
    };

    void download();
    void downloadWalked(
        const TransferJob &walk, const QList<PhoneFolderWalk::Entry> &files, const QStringList &clipPaths);
    void askDownloadOverwrites(const DownloadSelection &selection, bool offerAll);
    void startDownload(const DownloadSelection &selection, const QList<bool> &declined);
    void downloadEnded(const TransferJob &job, const QStringList &cutFolders);
    void runDownload(DownloadPlan plan, const QStringList &cutFolders);

    void upload();
    // The overwrite questions for PC entries whose names the phone folder listed shows.
    void askUploadOverwrites(const QList<PcClipEntry> &entries, std::function<void(QList<bool>)> done);
    void startUpload(const QList<PcClipEntry> &entries, bool fromClipboard);
    void runUpload(UploadPlan plan, bool fromClipboard);
    void move();
    void enableCopy();
    // Asks the overwrite question for each entry that clashes, one after another;
    // done gets the declined flags. overwriteAll: a Yes asks whether every later clash
    // is overwritten too.
    void askOverwrites(const QStringList &questions, bool overwriteAll, std::function<void(QList<bool>)> done);
    // Two or more existing targets are asked about once for the whole run: overwrite
    // all, skip those that look the same (same flags them), ask one by one, or cancel.
    // One existing target keeps its own question. withTimes: sameness includes the time.
    void askAboutExisting(const QStringList &questions, const QList<bool> &same, bool withTimes, bool overwriteAll,
        std::function<void(QList<bool>)> done);
    void setPasteEnabled(bool enabled);
    // The questions of a paste have all been answered; sent entries waiting for them go on.
    void questionsEnded();

    MainWindow &m_window;
    PcPane &m_pcPane;
    PhonePane &m_phonePane;
    const PhoneFolderModel &m_phoneFolder;
    Clipboard &m_clipboard;
    const ConnectionManager &m_connection;
    Prompter &m_prompter;
    TransferSession &m_session;
    FolderDownload &m_folderDownload;
    const Settings &m_settings;
    SpaceQuery m_spaceQuery;
    // Questions of a paste are being asked: another paste waits for them.
    bool m_asking = false;
    // Entries sent from the desktop while questions were open.
    QList<PcClipEntry> m_sentWaiting;
    // The phone named by the last listing.
    QString m_phoneKey;
    // A transfer the phone left in the middle, to go on with when that phone is back.
    struct Resumable
    {
        QString phoneKey;
        std::variant<DownloadPlan, UploadPlan> plan;
        QStringList cutFolders;
    };
    std::optional<Resumable> m_resumable;

    // Goes on with a transfer the phone left in the middle, asking again about the targets
    // that are taken now: files may have appeared there while the phone was away.
    void resume(const Resumable &resumable);
    void resumeUpload(UploadPlan plan);
};
