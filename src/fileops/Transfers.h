#pragma once

#include <QObject>
#include <QStringList>

class DataFrameSender;
class MainWindow;
class PhoneLink;
class PhonePane;
class ProgressWindow;
class Prompter;
struct AppState;

// Uploads to the phone and moves inside it, one entry at a time: the phone's reply to
// each entry asks for the next. uploadIndex counts the entries handled so far.
class Transfers final : public QObject
{
    Q_OBJECT

public:
    Transfers(AppState &state, MainWindow &window, PhoneLink &link, PhonePane &phonePane, ProgressWindow &progress,
        Prompter &prompter, QObject *parent = nullptr);

    // Streams upload entry number (from 1) of pcSourcePaths to the phone. Entry 1 starts
    // an upload and forgets the files that failed in an earlier one.
    void sendUploadFile(int number);

    // The phone has stored entry uploadIndex and asks for the next.
    void continueUpload();
    // The phone has stored every entry: list the folder again and end the upload,
    // naming the files that did not reach the phone whole.
    void finishUpload();
    // The phone has moved entry uploadIndex: move the next, or list the folder again
    // after the last.
    void continueMove();

private:
    AppState &m_state;
    MainWindow &m_window;
    PhoneLink &m_link;
    PhonePane &m_phonePane;
    ProgressWindow &m_progress;
    Prompter &m_prompter;
    DataFrameSender *m_sender;
    QStringList m_failedFiles;
};
