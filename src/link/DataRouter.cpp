/*
 * Splits the phone's data-channel bytes into frames and passes each frame's content to a sink
 * picked when the frame begins. receive loops over each delivery: it starts a frame by asking
 * chooseSink for a taker and taking the expected content size from its frameStarted, reads with
 * dataFrame::read, hands the content over, and at the end calls frameSizeDiffered if the size was
 * wrong, then frameEnded. m_inFrame, m_source, m_sink and m_cursor carry a frame across
 * deliveries; reset and clientLeft clear them.
 */
#include "DataRouter.h"

#include "PhoneLink.h"

Q_LOGGING_CATEGORY(lcData, "dozozadur.data", QtWarningMsg)

DataRouter::DataRouter(PhoneLink &link, SinkChooser chooseSink, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_chooseSink(std::move(chooseSink))
{
    connect(&link, &PhoneLink::dataBytesReceived, this, &DataRouter::receive);
    connect(&link, &PhoneLink::dataClientLeft, this, &DataRouter::clientLeft);
}

void DataRouter::reset()
{
    // Only a sink that is still attached mid-frame hears frameAbandoned; a released sink hears
    // nothing.
    if (m_inFrame && m_sink)
        m_sink->frameAbandoned();
    m_inFrame = false;
    m_sink = nullptr;
    m_cursor = {};
}

void DataRouter::releaseSink(const DataFrameSink *sink)
{
    // The frame still runs on to its end marker so the framing stays in step; its remaining bytes
    // go nowhere and no end is reported.
    if (sink && m_sink == sink)
        m_sink = nullptr;
}

void DataRouter::receive(const QByteArray &bytes, const QString &address)
{
    if (address != m_link.phoneDataAddress()) {
        qCDebug(lcData) << "ignored" << bytes.size() << "bytes from" << address << "which is not the phone's";
        return;
    }
    QByteArrayView rest(bytes);
    // One delivery can close a frame and open the next: with a listed size of 10 the frame ends at
    // byte 22, so 20 bytes arriving at seen 10 finish it with 12 and start a new frame with the
    // other 8.
    while (!rest.isEmpty()) {
        if (m_inFrame && m_source != address) {
            // The phone connected again; what the old connection began will never end.
            qCDebug(lcData) << "abandoned a frame of" << m_source << "for" << address;
            reset();
        }
        if (!m_inFrame) {
            m_inFrame = true;
            m_source = address;
            m_sink = m_chooseSink();
            m_cursor = {};
            m_sizeDiffered = false;
            if (m_sink)
                m_cursor.contentSize = m_sink->frameStarted();
            else
                qCDebug(lcData) << "a frame from" << address << "has no taker and is discarded";
        }
        dataFrame::Step step = dataFrame::read(m_cursor, rest);
        if (step.sizeMismatch) {
            m_sizeDiffered = true;
            qCDebug(lcData) << "a file from" << address << "is not its listed size; its end marker decides";
        }
        // Before the cursor moves on: the content may lie partly in the bytes it held.
        if (m_sink && !handOver(step.content)) {
            qCDebug(lcData) << "dropped" << address << "for a frame its taker refused";
            reset();
            // reset runs first so the sink hears frameAbandoned before the connection is dropped.
            m_link.dropDataClient(address);
            return;
        }
        m_cursor = std::move(step.next);
        rest = rest.sliced(step.consumed);
        if (step.status == dataFrame::Status::complete) {
            // The sink is detached before it is told, so the router is already between frames
            // while frameEnded runs.
            DataFrameSink *sink = std::exchange(m_sink, nullptr);
            m_inFrame = false;
            if (sink && std::exchange(m_sizeDiffered, false))
                sink->frameSizeDiffered();
            if (sink)
                sink->frameEnded();
        }
    }
}

bool DataRouter::handOver(const dataFrame::Content &content)
{
    // The content can be split between bytes the cursor held back and this delivery; the held part
    // comes first in the stream, and empty pieces never reach the sink.
    for (const QByteArrayView piece : { content.held, content.delivered }) {
        if (!piece.isEmpty() && !m_sink->frameContent(piece))
            return false;
    }
    return true;
}

void DataRouter::clientLeft(const QString &address)
{
    if (!m_inFrame || m_source != address)
        return;
    qCDebug(lcData) << address << "left in the middle of a frame";
    reset();
}
