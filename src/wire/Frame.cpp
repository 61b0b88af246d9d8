/*
 * Builds a frame by wrapping a payload between the start and end markers.
 */
#include "Frame.h"

namespace frame {

QByteArray build(QByteArrayView payload)
{
    QByteArray bytes;
    bytes.reserve(payload.size() + overhead);
    bytes.append(startMarker).append(payload).append(endMarker);
    return bytes;
}

} // namespace frame
