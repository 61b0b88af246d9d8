#include "ThumbnailPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace thumbnailPicture {

QImage fromFrame(QByteArrayView frame)
{
    if (frame.isEmpty() || frame.size() > maxFrameSize)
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
