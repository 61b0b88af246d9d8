#pragma once

#include "PcTreeWalk.h"

#include <QObject>
#include <QStringList>

#include <optional>

class DataFrameSender;
class PhoneFolderModel;
class PhoneLink;
class ProgressWindow;
class Prompter;
struct PendingLists;
struct TransferRunState;

// The PC's files going to the phone, one data frame each: the phone's reply to each
// file asks for the next. uploadIndex counts the files sent so far.
//
// A selection holding folders goes as a tree: the phone creates the folders one at a
// time, each after its answer to the one before, then the files follow, each announced
// on its own. So the phone never waits for more than the file in transit, and closing
// the progress window stops the tree cleanly after that file.
class UploadRun final : public QObject
{
    Q_OBJECT

public:
    UploadRun(TransferRunState &run, PendingLists &pending, PhoneLink &link, ProgressWindow &progress,
        Prompter &prompter, QObject *parent = nullptr);

    // Starts the upload of the PC-side list into phoneFolder: announces it, opens the
    // progress window (not modal: the user keeps working) and sends the first file at
    // once. False, with uploadIndex back at 0, when the announcement could not be sent.
    bool start(const QString &phoneFolder, qint64 totalBytes);

    // Streams upload entry number (from 1) of pcSourcePaths to the phone. Entry 1 starts
    // an upload and forgets the files that failed in an earlier one.
    void sendUploadFile(int number);

    // The phone has stored entry uploadIndex and asks for the next.
    void continueUpload();
    // The phone has stored every entry: end the upload, naming the files that did not
    // reach the phone whole.
    void finishUpload();
    // The phone has gone: what was to be sent is forgotten.
    void forget();

    // Uploads the selected PC entries (paths, with the names they take) into phoneFolder,
    // whose rows shown holds, as a tree. Nothing starts while another upload runs or when
    // the tree passes a bound; entries left out are named when it ends.
    void uploadTree(
        const QStringList &paths, const QStringList &names, const QString &phoneFolder, const PhoneFolderModel &shown);
    bool treeRunning() const { return m_tree.has_value(); }
    // The phone has created a folder; false when the tree did not ask for one.
    bool folderCreated();
    // The text telling the user to wait for a running upload.
    static QString busyText();

Q_SIGNALS:
    // The phone folder now holds new files.
    void phoneFolderChanged();
    // Bytes of a file's content handed to the data connection, for progress.
    void contentSent(qint64 bytes);

private:
    struct TreeRun
    {
        QString phoneFolder;
        QStringList folders;
        qsizetype foldersAsked = 0;
        bool awaitingFolder = false;
        bool sendingFiles = false;
        QList<pcTree::File> files;
        QList<pcTree::LeftOut> leftOut;
        bool cancelled = false;
    };

    void askNextFolder();
    void sendNextTreeFile();
    void progressClosed();
    void endTree();
    // Ends the tree at once and says why.
    void stopTree(const QString &reason);
    // The notice for the files that did not reach the phone whole and for the entries
    // left out; empty when there are none.
    QString notSentText(const QList<pcTree::LeftOut> &leftOut);

    TransferRunState &m_run;
    PendingLists &m_pending;
    PhoneLink &m_link;
    ProgressWindow &m_progress;
    Prompter &m_prompter;
    DataFrameSender *m_sender;
    // The announced files of a flat upload, their names and the phone folder they go to.
    QStringList m_sources;
    QStringList m_names;
    QString m_phoneFolder;
    QStringList m_failedFiles;
    std::optional<TreeRun> m_tree;
};
