#pragma once

#include <QByteArray>

// A frame is start marker, payload, end marker; there is no length field, so the end
// marker is what closes a frame.
namespace frame {

inline constexpr QByteArrayView startMarker { "\x01\x01\x01\x01", 4 };
inline constexpr QByteArrayView endMarker { "\x02\x02\x02\x02\x03\x03\x03\x03", 8 };
inline constexpr qsizetype overhead = startMarker.size() + endMarker.size();
// The largest frame the phone's 32-bit length can announce.
inline constexpr qint64 maxAnnouncedLength = 0x7fffffff;

QByteArray build(QByteArrayView payload);

} // namespace frame
