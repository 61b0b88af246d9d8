#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts one client's command stream into frames. Message text never holds the end
// marker's bytes, so every end marker in the stream closes a frame as soon as it is in,
// wherever a delivery happens to stop; frames sent back to back are each taken. The
// first four bytes of a frame are its start marker and are dropped whatever they are.
class CommandFrameReader final
{
public:
    // A frame still waiting for its end marker may not grow beyond this. A listing of
    // tens of thousands of entries fits many times over.
    static constexpr qsizetype maxPendingBytes = 16 * 1024 * 1024;

    struct Taken
    {
        QList<QByteArray> payloads; // the frames completed by this delivery, in order
        qsizetype withoutStartMarker = 0; // how many of them began with other bytes
        // The unfinished frame outgrew the bound: nothing is taken, the bytes are gone,
        // and the client is to be dropped.
        bool overflowed = false;
    };

    explicit CommandFrameReader(qsizetype maxPending = maxPendingBytes);

    Taken feed(QByteArrayView bytes);
    void clear();
    qsizetype pendingSize() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    // Where the search for the next end marker goes on, so a long frame arriving in many
    // small deliveries is not searched from its start each time.
    qsizetype m_searchFrom = 0;
    qsizetype m_maxPending;
};
