#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace thumbnail {

// The largest picture the PC's preview shows.
inline constexpr QSize maxSize { 160, 120 };

// A JPEG of the picture in the file, shrunk to fit maxSize (never enlarged), upright
// as its orientation tag says. Empty when the file is not a picture that can be read.
QByteArray make(const QString &localPath);

} // namespace thumbnail
