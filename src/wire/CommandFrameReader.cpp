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
    qsizetype frameStart = 0;
    while (true) {
        const qsizetype end = m_buffer.indexOf(frame::endMarker, m_searchFrom);
        if (end < 0)
            break;
        const QByteArrayView whole = QByteArrayView(m_buffer).sliced(frameStart, end - frameStart);
        const qsizetype skip = std::min(frame::startMarker.size(), whole.size());
        if (!whole.startsWith(frame::startMarker))
            ++taken.withoutStartMarker;
        taken.payloads.append(whole.sliced(skip).toByteArray());
        frameStart = end + frame::endMarker.size();
        m_searchFrom = frameStart;
    }
    m_buffer.remove(0, frameStart);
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
