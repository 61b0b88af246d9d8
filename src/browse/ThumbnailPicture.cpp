#include "ThumbnailPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace thumbnailPicture {

namespace {
constexpr QByteArrayView pngSignature { "\x89PNG\r\n\x1a\n", 8 };

// The PNG reader allocates each chunk at the length it declares before it finds the
// bytes missing: a few hundred bytes could claim 2 GiB. A chunk that runs past the end
// of the frame makes the picture unreadable anyway, so such a frame is no picture.
bool pngChunksFitFrame(QByteArrayView frame)
{
    constexpr qsizetype lengthAndType = 8;
    constexpr qsizetype checksum = 4;
    for (qsizetype at = pngSignature.size(); at + lengthAndType <= frame.size();) {
        const qsizetype length = qFromBigEndian<quint32>(frame.data() + at);
        if (length > frame.size() - at - lengthAndType - checksum)
            return false;
        at += lengthAndType + length + checksum;
    }
    return true;
}
} // namespace

QImage fromFrame(QByteArrayView frame)
{
    if (frame.isEmpty() || frame.size() > maxFrameSize)
        return {};
    if (frame.startsWith(pngSignature) && !pngChunksFitFrame(frame))
        return {};
    // Read in place: the frame's bytes are not copied.
    QByteArray bytes = QByteArray::fromRawData(frame.data(), frame.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(maxDecodeMiB);
    // Readers that can (JPEG) decode straight to the small size, so a camera picture is
    // never expanded whole.
    const QSize declared = reader.size();
    if (declared.isValid() && (declared.width() > keptSize.width() || declared.height() > keptSize.height()))
        reader.setScaledSize(declared.scaled(keptSize, Qt::KeepAspectRatio).expandedTo({ 1, 1 }));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.width() > keptSize.width() || picture.height() > keptSize.height())
        picture = picture.scaled(keptSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The form the screen draws without converting each time.
    return picture.convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace thumbnailPicture
