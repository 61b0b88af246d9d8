#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

// What the PC makes of a thumbnail frame from the phone: the picture scaled down to what
// the preview and the picture view show, and nothing else of it is kept. Pure, so it may
// run away from the window's thread.
namespace thumbnailPicture {

// The largest picture kept: the preview window's picture box and the picture view's icons.
inline constexpr QSize keptSize { 160, 120 };
// A larger frame is no thumbnail: it is read past, and its row gets no picture.
inline constexpr qsizetype maxFrameSize = 16 * 1024 * 1024;
// The most memory one picture may take while it is decoded, in MiB: a picture that would
// need more (a small file declaring huge dimensions) is no picture. A camera's JPEG of any
// size fits, as it is decoded straight to a small size; other formats fit up to about
// 2048 × 2048.
inline constexpr int maxDecodeMiB = 16;

// The picture in frame, no larger than keptSize; null when the frame holds none (empty,
// the phone's 05 05 05 05 for "no picture", or bytes no reader can decode within the bounds).
QImage fromFrame(QByteArrayView frame);

} // namespace thumbnailPicture
