// Feeds arbitrary frames to what the PC makes of a thumbnail from the phone: whatever the
// bytes, the result is no picture or a picture within the size the PC keeps, in a form the
// screen draws directly.
#include "browse/ThumbnailPicture.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The image readers report each broken picture; millions of them would only slow the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QImage picture
        = thumbnailPicture::fromFrame(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (picture.isNull())
        return 0;
    if (picture.width() > thumbnailPicture::keptSize.width() || picture.height() > thumbnailPicture::keptSize.height()
        || (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied))
        std::abort();
    return 0;
}
