#pragma once

#include "wire/DataRouter.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>

class ConnectionManager;
class PhoneFolderModel;

// Thumbnails of the phone folder's file rows: one request names every file row (a
// picture's path, or "非图片"), and the phone sends one picture frame per line, each
// further one after "|请继续发送|". Each picture is decoded and scaled away from the
// window's thread as it arrives, and only the scaled picture is kept, with its row's
// folder in the folder model. The next picture is asked for once the last one is
// decoded, so the phone's frames never pile up behind the decoder.
//
// A run gives way to any other request to the phone: it ends after the picture in
// flight, and the pictures still missing are asked for again once the phone is idle.
class Thumbnails final : public QObject, public DataFrameSink
{
    Q_OBJECT

public:
    // Which file rows a request asks pictures for.
    enum class Scope { everyPicture, notYetFetched };

    Thumbnails(PhoneFolderModel &folder, ConnectionManager &connection, QObject *parent = nullptr);

    // Asks the phone for a picture of the folder's file rows in scope (the other lines
    // read "非图片"). Nothing is asked when no row is in scope: no picture could end the
    // run. Without a phone nothing is asked and no run starts.
    void request(const QString &phoneFolder, Scope scope = Scope::everyPicture);
    // The folder shown is no longer the one the run is for: the run ends. The pictures
    // already fetched stay with their folder.
    void forgetRun();
    // Something else needs the phone (a transfer starts): the run ends after the picture
    // in flight, which is read past, and resume() asks for the rest.
    void yield();
    // Asks again for the pictures a run that gave way did not get, if its folder is
    // still the one listed.
    void resume();

    bool thumbnailsPending() const { return m_thumbnailsPending != 0; }
    int receivedCount() const { return m_receivedCount; }

    qint64 frameStarted() override;
    bool frameContent(QByteArrayView content) override;
    void frameEnded() override;
    void frameAbandoned() override;

Q_SIGNALS:
    // A run began or ended: the window shows that pictures are on their way.
    void runningChanged(bool running);

private:
    void endRun();
    void decoded(int run, int fileNumber, const QImage &picture);
    // Asks for the next picture, or ends the run after the last.
    void next(int received);

    PhoneFolderModel &m_folder;
    ConnectionManager &m_connection;
    // The folder of the run that gave way; empty when none did.
    QString m_resumeFolder;
    QString m_runFolder;
    int m_thumbnailsPending = 0;
    int m_receivedCount = 0;
    // The file rows the run asks pictures for.
    int m_slots = 0;
    // Which run a decoded picture belongs to: one that ended meanwhile has its pictures
    // dropped.
    int m_run = 0;
    // Rows whose lines asked for no picture: their frames are read past.
    QList<bool> m_asked;
    QByteArray m_dataBuffer;
    bool m_frameTooLarge = false;
    QThreadPool m_decoder;
    // Pictures handed to the decoder and not yet back: one of a run that ended and one of
    // the run under way at most, as the phone sends a picture only when asked.
    int m_decodesInFlight = 0;
};

// True when a file row's caption names a picture: its last four characters followed by
// ";" stand in ".jpg;.bmp;.png;" (case-sensitive, so "jpg" alone counts too).
bool isPictureName(const QString &caption);
