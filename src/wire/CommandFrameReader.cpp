#include "CommandFrameReader.h"

#include "Frame.h"

CommandFrameReader::CommandFrameReader(qsizetype maxPending)
    : m_maxPending(maxPending)
{
}

CommandFrameReader::Taken CommandFrameReader::feed(QByteArrayView bytes)
{
    m_buffer.append(bytes);
    Taken taken;
    while (true) {
        const qsizetype end = m_buffer.indexOf(frame::endMarker, m_searchFrom);
        if (end < 0)
            break;
        const qsizetype next = end + frame::endMarker.size();
        // Whichever is shorter is copied: the frame, or the bytes after it while the frame
        // keeps the buffer. A frame of many MiB is not copied, and many small ones in one
        // delivery cost no more than one copy of each. Dropping bytes at the front moves
        // no memory.
        QByteArray payload;
        if (m_buffer.size() - next < end) {
            payload = std::exchange(m_buffer, m_buffer.sliced(next));
            payload.truncate(end);
        } else {
            payload = m_buffer.first(end);
            m_buffer.remove(0, next);
        }
        if (!payload.startsWith(frame::startMarker))
            ++taken.withoutStartMarker;
        payload.remove(0, std::min(frame::startMarker.size(), payload.size()));
        taken.payloads.append(std::move(payload));
        m_searchFrom = 0;
    }
    // The end marker may have begun in the last few bytes: search again from there.
    m_searchFrom = std::max<qsizetype>(0, m_buffer.size() - (frame::endMarker.size() - 1));
    if (m_buffer.size() > m_maxPending) {
        clear();
        return { {}, 0, true };
    }
    return taken;
}

void CommandFrameReader::clear()
{
    m_buffer.clear();
    m_buffer.squeeze();
    m_searchFrom = 0;
}
