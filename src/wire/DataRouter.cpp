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
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietEndMs);
    connect(&m_quiet, &QTimer::timeout, this, &DataRouter::quietAfterEndMarker);
}

void DataRouter::reset()
{
    m_quiet.stop();
    if (m_inFrame && m_sink)
        m_sink->frameAbandoned();
    m_inFrame = false;
    m_sink = nullptr;
    m_cursor = {};
}

void DataRouter::receive(const QByteArray &bytes, const QString &address)
{
    if (address != m_link.phoneDataAddress()) {
        qCDebug(lcData) << "ignored" << bytes.size() << "bytes from" << address << "which is not the phone's";
        return;
    }
    // Any byte for the frame under way shows it had not ended.
    m_quiet.stop();
    QByteArrayView rest(bytes);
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
        const qsizetype consumed = step.consumed;
        if (!take(std::move(step)))
            return;
        rest = rest.sliced(consumed);
    }
    if (m_inFrame && dataFrame::mayHaveEndedEarly(m_cursor))
        m_quiet.start();
}

void DataRouter::quietAfterEndMarker()
{
    // Nothing has come since a delivery left the frame ending with the end marker short of
    // its size (any byte, a reset or the client leaving stops the timer): it ended there.
    qCDebug(lcData) << "a file from" << m_source << "ended with its end marker short of its listed size";
    take(dataFrame::endEarly(m_cursor));
}

bool DataRouter::take(dataFrame::Step &&step)
{
    if (step.sizeMismatch) {
        m_sizeDiffered = true;
        qCDebug(lcData) << "a file from" << m_source << "is not its listed size";
    }
    // Before the cursor moves on: the content may lie partly in the bytes it held.
    if (m_sink && !handOver(step.content)) {
        const QString source = m_source;
        qCDebug(lcData) << "dropped" << source << "for a frame its taker refused";
        reset();
        m_link.dropDataClient(source);
        return false;
    }
    m_cursor = std::move(step.next);
    if (step.status == dataFrame::Status::complete) {
        DataFrameSink *sink = std::exchange(m_sink, nullptr);
        m_inFrame = false;
        if (sink) {
            if (m_sizeDiffered)
                sink->frameSizeDiffered();
            sink->frameEnded();
        }
    }
    return true;
}

bool DataRouter::handOver(const dataFrame::Content &content)
{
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
