#pragma once

#include "DataFrame.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcData)

class MainWindow;
class PhoneLink;
class ProgressWindow;
class Prompter;
class QSaveFile;
struct AppState;

// The data channel: thumbnail pictures for the phone list and the files of a download.
// A downloaded file streams into a temporary file beside its target and replaces the
// target only once its whole frame has arrived, so memory stays flat whatever the size
// and no partial file ever sits under the target's name. After each frame the phone is
// asked for the next one on the command channel.
class DataReceiver final : public QObject
{
    Q_OBJECT

public:
    // Pictures are held whole until their frame ends; anything larger is not a picture,
    // and its connection is dropped.
    static constexpr qsizetype maxThumbnailSize = 32 * 1024 * 1024;
    // The phone may rely on this pause before it is asked for the next file of a copy.
    static constexpr int continueDelayMs = 200;

    DataReceiver(AppState &state, MainWindow &window, PhoneLink &link, Prompter &prompter, ProgressWindow &progress,
        QObject *parent = nullptr);
    ~DataReceiver() override;

    // Forgets the frame under way (its temporary file goes) and the bytes of dataBuffer:
    // the next bytes begin a new frame. For a reset of the receive state.
    void reset();

private:
    enum class Kind { thumbnail, download, discard };
    struct Incoming;

    void receive(const QByteArray &bytes, const QString &address);
    void clientLeft(const QString &address);
    void progressClosed();
    void begin(const QString &address);
    bool take(const QByteArray &content);
    void finish();
    void thumbnailFrame(QByteArray picture);
    void downloadFrame(Incoming &frame);
    void stopCut(int failed);
    void continueCopy(int received);
    void reportFailures();
    QString progressText(int received, const QString &path) const;

    AppState &m_state;
    MainWindow &m_window;
    PhoneLink &m_link;
    Prompter &m_prompter;
    ProgressWindow &m_progress;
    std::unique_ptr<Incoming> m_frame;
    // Files of the running download that were not written, with the reason, for the
    // one notice at its end.
    QStringList m_failures;
};
