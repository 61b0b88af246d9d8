#pragma once

#include "link/DataRouter.h"

#include <QByteArray>
#include <QObject>

class PhoneFolderModel;
class PhoneLink;

// Thumbnails of the phone folder's file rows: one request names every file row (a
// picture's path, or "非图片"), and the phone sends one picture frame per line, each
// further one after "|请继续发送|". The pictures go to their rows in the folder model.
class Thumbnails final : public QObject, public DataFrameSink
{
    Q_OBJECT

public:
    // Pictures are held whole until their frame ends; anything larger is not a picture,
    // and its connection is dropped.
    static constexpr qsizetype maxThumbnailSize = 32 * 1024 * 1024;

    Thumbnails(PhoneFolderModel &folder, PhoneLink &link, QObject *parent = nullptr);

    // Asks the phone for a picture of every file row of the folder shown. A folder
    // without file rows asks nothing: no picture could ever end the run. Without a
    // phone nothing is asked and no run starts.
    void request(const QString &phoneFolder);
    // The folder shown is no longer the one the run is for: the run ends and the
    // pictures go.
    void forgetRun();

    bool thumbnailsPending() const { return m_thumbnailsPending != 0; }
    int receivedCount() const { return m_receivedCount; }

    qint64 frameStarted() override;
    bool frameContent(QByteArrayView content) override;
    void frameEnded() override;
    void frameAbandoned() override;

private:
    void endRun();

    PhoneFolderModel &m_folder;
    PhoneLink &m_link;
    int m_thumbnailsPending = 0;
    int m_receivedCount = 0;
    // The file rows the run asks pictures for.
    int m_slots = 0;
    QByteArray m_dataBuffer;
};

// True when a file row's caption names a picture: its last four characters followed by
// ";" stand in ".jpg;.bmp;.png;" (case-sensitive, so "jpg" alone counts too).
bool isPictureName(const QString &caption);
