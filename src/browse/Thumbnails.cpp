#include "Thumbnails.h"

#include "PhoneFolderModel.h"
#include "fileops/PhoneNames.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"

#include <utility>

using namespace Qt::StringLiterals;

bool isPictureName(const QString &caption)
{
    return u".jpg;.bmp;.png;"_s.contains(caption.right(4) + u';');
}

Thumbnails::Thumbnails(PhoneFolderModel &folder, PhoneLink &link, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_link(link)
{
}

void Thumbnails::request(const QString &phoneFolder)
{
    const int files = m_folder.fileCount();
    if (files == 0)
        return;
    QStringList lines;
    lines.reserve(files);
    for (int k = 0; k < files; ++k) {
        const QString &name = m_folder.listedFile(k).name;
        const QString path = phoneFolder + name;
        // A name the request cannot carry (one the phone sent in bytes that are not GBK)
        // asks for no picture, so the request still goes and the other rows get theirs.
        const bool asked = isPictureName(name) && phoneNames::requestCanCarry(path);
        lines.append(asked ? path : msg::notPicture.toString());
    }
    // Only a request the phone was handed starts a run: otherwise the next download's
    // frames would be taken as pictures.
    if (!m_link.sendCommand(msg::thumbnailRequest(lines)))
        return;
    m_folder.clearPictures();
    m_slots = files;
    m_receivedCount = 0;
    m_thumbnailsPending = 1;
}

void Thumbnails::forgetRun()
{
    m_folder.clearPictures();
    m_slots = 0;
    if (m_thumbnailsPending)
        endRun();
}

qint64 Thumbnails::frameStarted()
{
    m_dataBuffer.clear();
    return -1;
}

bool Thumbnails::frameContent(QByteArrayView content)
{
    if (m_dataBuffer.size() + content.size() > maxThumbnailSize) {
        m_dataBuffer.clear();
        return false;
    }
    m_dataBuffer.append(content);
    return true;
}

void Thumbnails::frameAbandoned()
{
    m_dataBuffer.clear();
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
    m_folder.setPicture(received - 1, std::exchange(m_dataBuffer, {}));
    if (received < m_slots && received < m_folder.fileCount()) {
        m_link.sendCommand(msg::continueRequest());
        return;
    }
    endRun();
}

void Thumbnails::endRun()
{
    m_receivedCount = 0;
    m_thumbnailsPending = 0;
    m_dataBuffer.clear();
}
