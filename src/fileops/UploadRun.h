#pragma once

#include <QObject>
#include <QStringList>

class DataFrameSender;
class PhoneLink;
class PhonePane;
class ProgressWindow;
class Prompter;
struct PendingLists;
struct TransferRunState;

// The PC's files going to the phone, one data frame each: the phone's reply to each
// file asks for the next. uploadIndex counts the files sent so far.
class UploadRun final : public QObject
{
    Q_OBJECT

public:
    UploadRun(TransferRunState &run, PendingLists &pending, PhoneLink &link, const PhonePane &phonePane,
        ProgressWindow &progress, Prompter &prompter, QObject *parent = nullptr);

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

Q_SIGNALS:
    // The phone folder now holds new files.
    void phoneFolderChanged();
    // Bytes of a file's content handed to the data connection, for progress.
    void contentSent(qint64 bytes);

private:
    TransferRunState &m_run;
    PendingLists &m_pending;
    PhoneLink &m_link;
    const PhonePane &m_phonePane;
    ProgressWindow &m_progress;
    Prompter &m_prompter;
    DataFrameSender *m_sender;
    QStringList m_failedFiles;
};
