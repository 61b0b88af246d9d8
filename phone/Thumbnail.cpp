#include "Thumbnail.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace thumbnail {

namespace {
constexpr int jpegQuality = 85;

QSize fitted(const QSize &size)
{
    if (size.width() <= maxSize.width() && size.height() <= maxSize.height())
        return size;
    return size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo({ 1, 1 });
}

// JPEG has no transparency; transparent parts are shown on white like a viewer would.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage flat(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int cover = 255 - qAlpha(in[x]);
            out[x] = qRgb(qRed(in[x]) + cover, qGreen(in[x]) + cover, qBlue(in[x]) + cover);
        }
    }
    return flat;
}
} // namespace

QByteArray make(const QString &localPath)
{
    QImageReader reader(localPath);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Decoding straight to the small size keeps a camera picture from being expanded
    // in memory whole (the JPEG reader scales while it decodes).
    const QSize original = reader.size();
    if (original.isValid())
        reader.setScaledSize(fitted(original));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The orientation tag may have turned the picture after scaling, and some readers
    // report no size in advance.
    if (image.size() != fitted(image.size()))
        image = image.scaled(fitted(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(onWhite(image)))
        return {};
    return bytes;
}

} // namespace thumbnail
