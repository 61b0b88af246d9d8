#include "Thumbnails.h"

#include "PhoneFolderModel.h"
#include "ThumbnailPicture.h"
#include "protocol/PhoneNames.h"
#include "protocol/Messages.h"
#include "session/ConnectionManager.h"
#include "session/Phone.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

using namespace Qt::StringLiterals;

bool isPictureName(const QString &caption)
{
    return u".jpg;.bmp;.png;"_s.contains(caption.right(4) + u';');
}

Thumbnails::Thumbnails(PhoneFolderModel &folder, ConnectionManager &connection, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_connection(connection)
{
    // One picture at a time: decoding never holds more than one frame's worth of memory.
    m_decoder.setMaxThreadCount(1);
}

void Thumbnails::request(const QString &phoneFolder, Scope scope)
{
    const int files = m_folder.fileCount();
    QStringList lines;
    QList<bool> asked;
    lines.reserve(files);
    asked.reserve(files);
    for (int k = 0; k < files; ++k) {
        const PhoneRow &file = m_folder.listedFile(k);
        const QString &name = file.name;
        const QString path = phoneFolder + name;
        // A name the request cannot carry (one the phone sent in bytes that are not GBK)
        // asks for no picture, so the request still goes and the other rows get theirs.
        const bool wanted = scope == Scope::everyPicture || !m_folder.pictureFetched(file);
        asked.append(wanted && isPictureName(name) && phoneNames::requestCanCarry(path));
        lines.append(asked.back() ? path : msg::notPicture.toString());
    }
    if (!asked.contains(true))
        return;
    Phone *phone = m_connection.phone();
    if (!phone || !phone->ask(this, Phone::Request::frame(msg::thumbnailRequest(lines), this)))
        return;
    ++m_run;
    m_runFolder = phoneFolder;
    m_resumeFolder.clear();
    m_asked = std::move(asked);
    m_slots = files;
    m_receivedCount = 0;
    if (!std::exchange(m_thumbnailsPending, 1))
        Q_EMIT runningChanged(true);
}

void Thumbnails::forgetRun()
{
    m_slots = 0;
    m_resumeFolder.clear();
    if (Phone *phone = m_connection.phone())
        phone->forget(this);
    if (m_thumbnailsPending)
        endRun();
}

void Thumbnails::yield()
{
    if (!m_thumbnailsPending)
        return;
    const QString folder = m_runFolder;
    forgetRun();
    m_resumeFolder = folder;
}

void Thumbnails::resume()
{
    const QString folder = std::exchange(m_resumeFolder, {});
    if (!folder.isEmpty() && !m_thumbnailsPending && folder == m_folder.listedFolder())
        request(folder, Scope::notYetFetched);
}

qint64 Thumbnails::frameStarted()
{
    m_dataBuffer.clear();
    m_frameTooLarge = false;
    return -1;
}

bool Thumbnails::frameContent(QByteArrayView content)
{
    // A frame larger than any thumbnail is read past rather than kept; the channel stays,
    // and only its row goes without a picture.
    if (m_frameTooLarge || m_dataBuffer.size() + content.size() > thumbnailPicture::maxFrameSize) {
        m_frameTooLarge = true;
        m_dataBuffer = QByteArray();
        return true;
    }
    m_dataBuffer.append(content);
    return true;
}

void Thumbnails::frameAbandoned()
{
    m_dataBuffer = QByteArray();
}

void Thumbnails::frameEnded()
{
    const int received = ++m_receivedCount;
    if (received > m_slots) {
        // The rows went with the folder they were for; nothing more of this run can be
        // shown, so it ends here instead of taking a later download's files as pictures.
        endRun();
        return;
    }
    const QByteArray frame = std::exchange(m_dataBuffer, {});
    const int fileNumber = received - 1;
    if (!m_asked.value(fileNumber)) {
        next(received);
        return;
    }
    if (m_frameTooLarge) {
        m_folder.setPicture(fileNumber, {});
        next(received);
        return;
    }
    constexpr int maxDecodesInFlight = 2;
    if (m_decodesInFlight == maxDecodesInFlight) {
        // Only a phone that sends pictures unasked gets here: they are not kept.
        return;
    }
    ++m_decodesInFlight;
    QtConcurrent::run(&m_decoder, [frame] {
        return thumbnailPicture::fromFrame(frame);
    }).then(this, [this, run = m_run, fileNumber](const QImage &picture) {
        --m_decodesInFlight;
        decoded(run, fileNumber, picture);
    });
}

void Thumbnails::decoded(int run, int fileNumber, const QImage &picture)
{
    if (run != m_run || !m_thumbnailsPending)
        return;
    m_folder.setPicture(fileNumber, picture);
    next(fileNumber + 1);
}

void Thumbnails::next(int received)
{
    Phone *phone = m_connection.phone();
    if (received < m_slots && received < m_folder.fileCount() && phone) {
        // "Continue" means the next picture only right after this run's last one: once
        // someone else has asked the phone something, the run gives way.
        if (phone->othersWaiting(this)) {
            yield();
            return;
        }
        phone->ask(this, Phone::Request::frame(msg::continueRequest(), this));
        return;
    }
    endRun();
}

void Thumbnails::endRun()
{
    ++m_run;
    m_receivedCount = 0;
    m_dataBuffer = QByteArray();
    if (std::exchange(m_thumbnailsPending, 0))
        Q_EMIT runningChanged(false);
}
