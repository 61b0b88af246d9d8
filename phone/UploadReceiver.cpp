/*
 * Takes the files of an upload off a TCP socket by the lengths that expect() announces. readyRead
 * drives readAvailable, which opens a TargetFile for each frame and hands consume() no more than
 * the bytes still left in that frame. consume runs the bytes through dataFrame::read and writes
 * the content, and finishFrame checks the markers, commits or drops the file, and moves m_next on.
 * A single-shot timer watches for stalls: onIdle closes a frame that stopped right after an end
 * marker, or reports bytes that wait with no announcement. setSocket resets all per-upload state,
 * so expect() must come after it.
 */
#include "UploadReceiver.h"

#include "platform/TargetFile.h"
#include "wire/Frame.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

UploadReceiver::UploadReceiver(QObject *parent)
    : QObject(parent)
{
    // The timer is restarted after every read that leaves a frame open, so it fires only once
    // shortFrameGraceMs pass with no new bytes.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(shortFrameGraceMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &UploadReceiver::onIdle);
}

UploadReceiver::~UploadReceiver() = default;

void UploadReceiver::setSocket(QTcpSocket *socket)
{
    // The old socket's readyRead must no longer reach this receiver.
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
    // A frame half taken from the old socket is dropped along with its temporary file, and the
    // list is forgotten until the next expect().
    abandon();
    m_frames.clear();
    m_next = 0;
    m_socket = socket;
    if (!m_socket)
        return;
    // Unread bytes stay in the socket, so a bounded buffer lets TCP slow the PC down.
    m_socket->setReadBufferSize(socketReadBuffer);
    connect(m_socket, &QTcpSocket::readyRead, this, &UploadReceiver::readAvailable);
}

void UploadReceiver::expect(const QList<Expected> &frames)
{
    if (m_inFrame) {
        // The frame in transit keeps the length it was announced with.
        const Expected current = m_frames[m_next];
        m_frames = frames;
        // A shorter new list is padded with default entries so the current frame keeps its index.
        // With m_next at 2 and a one-entry list, the list grows to three and slot 2 gets the
        // current frame back.
        if (m_frames.size() <= m_next)
            m_frames.resize(m_next + 1);
        m_frames[m_next] = current;
    } else {
        // Example: with three of five frames taken (m_next 3) and a new list of four, taking
        // resumes at index 3 of the new list. A new list of three starts over at 0.
        const bool continues = m_next > 0 && m_next < m_frames.size() && m_next < frames.size();
        m_frames = frames;
        if (!continues)
            m_next = 0;
    }
    m_reportedWaiting = false;
    // Data may have come in ahead of its announcement; it waited in the socket.
    readAvailable();
}

void UploadReceiver::readAvailable()
{
    if (!m_socket)
        return;
    // Rechecked on each pass: the signals emitted below may lead to the socket being destroyed,
    // which nulls the QPointer.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        if (!m_inFrame && m_next >= m_frames.size()) {
            // Not ours to take yet: left in the socket, which holds the PC back.
            if (!m_reportedWaiting)
                m_idleTimer.start();
            return;
        }
        if (!m_inFrame) {
            m_inFrame = true;
            const Expected &frame = m_frames[m_next];
            m_cursor = dataFrame::Cursor { 0, frame.frameLength - frame::overhead, {} };
            m_head.clear();
            m_lastBytes.clear();
            m_writeFailed = false;
            // With no local path no file is opened, but the frame is still read to its length so
            // that the next frame lines up.
            if (!frame.localPath.isEmpty()) {
                // As a phone's file store does: whole or not at all under its name, with no
                // wait for the disk per file.
                m_file = std::make_unique<TargetFile>(frame.localPath, false);
                if (const std::optional<QString> reason = m_file->open()) {
                    Q_EMIT problem(u"%1 cannot be written (%2); its data is dropped"_s.arg(frame.phonePath, *reason));
                    m_file.reset();
                }
            }
        }
        // Never past the announced length: what follows belongs to the next frame.
        const qint64 wanted = std::min(m_frames[m_next].frameLength - m_cursor.seen, chunkSize);
        consume(m_socket->read(wanted));
    }
    if (m_inFrame)
        m_idleTimer.start();
}

void UploadReceiver::consume(QByteArrayView bytes)
{
    // Fills m_head across chunks until it holds as many bytes as the start marker; after that
    // nothing more is appended.
    m_head.append(bytes.first(std::min(frame::startMarker.size() - m_head.size(), bytes.size())));
    // Keeps the tail across chunk boundaries, so an end marker split over two reads is still seen.
    m_lastBytes = QByteArray(m_lastBytes + bytes).right(frame::endMarker.size());
    const dataFrame::Step step = dataFrame::read(m_cursor, bytes);
    // After one failed write nothing more is written, but the frame is still read through to its
    // end.
    for (const QByteArrayView piece : { step.content.held, step.content.delivered }) {
        if (m_file && !m_writeFailed && !m_file->write(piece))
            m_writeFailed = true;
    }
    if (step.status == dataFrame::Status::complete)
        finishFrame(Ending::complete);
    else if (step.sizeMismatch)
        finishFrame(Ending::noEndMarker);
    else
        m_cursor = step.next;
}

void UploadReceiver::finishFrame(Ending ending)
{
    m_idleTimer.stop();
    // Taken as a copy, because handlers of the signals below may call expect(), which replaces
    // m_frames.
    const Expected frame = m_frames[m_next];
    QString fault;
    // Only the first fault found is reported, checked in this order.
    if (m_head != frame::startMarker)
        fault = u"did not begin with the start marker"_s;
    else if (ending == Ending::noEndMarker)
        fault = u"did not end with the end marker after the announced %1 bytes"_s.arg(frame.frameLength);
    else if (m_writeFailed)
        fault = u"could not be written (%1)"_s.arg(m_file ? m_file->failure() : QString());

    if (ending == Ending::shortFrame && fault.isEmpty()) {
        Q_EMIT problem(u"the frame for %1 ended after %2 of the announced %3 bytes; the short content is kept"_s
                           .arg(frame.phonePath)
                           .arg(m_cursor.seen)
                           .arg(frame.frameLength));
        // Its end marker went into the file as content: cut it off again.
        if (m_file && !m_file->truncate(m_cursor.seen - frame::overhead))
            fault = u"could not be written (%1)"_s.arg(m_file->failure());
    }
    // Without a commit, resetting m_file drops the temporary file and the target stays as it was.
    if (!fault.isEmpty()) {
        Q_EMIT problem(u"the frame for %1 %2; the file is not stored"_s.arg(frame.phonePath, fault));
    } else if (m_file) {
        if (const std::optional<QString> reason = m_file->commit())
            Q_EMIT problem(u"%1 could not be stored (%2)"_s.arg(frame.phonePath, *reason));
        else
            Q_EMIT stored(frame.phonePath);
    }
    m_file.reset();
    m_inFrame = false;
    ++m_next;
    // last is true once m_next has reached the end of the list.
    Q_EMIT frameTaken(m_next >= m_frames.size());
}

void UploadReceiver::onIdle()
{
    if (m_inFrame) {
        // The frame needs at least frame::overhead bytes, with an end marker as its final bytes.
        // The short frame is then closed, and any bytes already waiting are taken for the next
        // frame.
        if (m_cursor.seen >= frame::overhead && m_lastBytes == frame::endMarker) {
            finishFrame(Ending::shortFrame);
            readAvailable();
            return;
        }
        Q_EMIT problem(u"the frame for %1 stopped after %2 of the announced %3 bytes"_s.arg(m_frames[m_next].phonePath)
                           .arg(m_cursor.seen)
                           .arg(m_frames[m_next].frameLength));
        // The frame stays open, and the timer is not restarted until more bytes arrive.
        return;
    }
    // Bytes with no announcement are reported once, until expect() clears m_reportedWaiting.
    if (m_socket && m_socket->bytesAvailable() > 0 && !m_reportedWaiting) {
        m_reportedWaiting = true;
        Q_EMIT problem(u"%1 bytes arrived on the data channel without an upload announcement; they wait"_s.arg(
            m_socket->bytesAvailable()));
    }
}

void UploadReceiver::abandon()
{
    m_idleTimer.stop();
    // The temporary file goes with the QSaveFile; the target is never touched.
    m_file.reset();
    m_inFrame = false;
    m_reportedWaiting = false;
}
