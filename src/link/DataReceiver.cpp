#include "DataReceiver.h"

#include "Messages.h"
#include "PhoneLink.h"
#include "app/AppState.h"
#include "platform/SafeFileName.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QSaveFile>
#include <QStandardItemModel>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcData, "dozozadur.data", QtWarningMsg)

struct DataReceiver::Incoming
{
    Kind kind = Kind::discard;
    QString source; // the client whose bytes make up this frame
    dataFrame::Cursor cursor;
    int number = 0; // the file's entry in localTargets, from 1
    QString target;
    std::unique_ptr<QSaveFile> file; // null when the bytes are not written
    QString failure; // why the file is not written; empty when it is
    bool watched = false; // a copy with the progress window open: closing it cancels
    bool cancelled = false;
};

DataReceiver::DataReceiver(
    AppState &state, MainWindow &window, PhoneLink &link, Prompter &prompter, ProgressWindow &progress, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_window(window)
    , m_link(link)
    , m_prompter(prompter)
    , m_progress(progress)
{
    connect(&link, &PhoneLink::dataBytesReceived, this, &DataReceiver::receive);
    connect(&link, &PhoneLink::dataClientLeft, this, &DataReceiver::clientLeft);
    connect(&progress, &QDialog::finished, this, &DataReceiver::progressClosed);
}

DataReceiver::~DataReceiver() = default;

void DataReceiver::reset()
{
    m_frame.reset();
    m_state.dataBuffer.clear();
}

void DataReceiver::receive(const QByteArray &bytes, const QString &address)
{
    if (address != m_state.phoneDataAddress) {
        qCDebug(lcData) << "ignored" << bytes.size() << "bytes from" << address << "which is not the phone's";
        return;
    }
    QByteArrayView rest(bytes);
    while (!rest.isEmpty()) {
        if (m_frame && m_frame->source != address) {
            // The phone connected again; what the old connection began will never end.
            qCDebug(lcData) << "abandoned a frame of" << m_frame->source << "for" << address;
            reset();
        }
        if (!m_frame)
            begin(address);
        const dataFrame::Step step = dataFrame::read(m_frame->cursor, rest);
        if (step.sizeMismatch)
            qCDebug(lcData) << "a file from" << address << "is not its listed size; its end marker decides";
        if (!take(step.content))
            return;
        m_frame->cursor = step.next;
        rest = rest.sliced(step.consumed);
        if (step.status == dataFrame::Status::complete)
            finish();
    }
}

void DataReceiver::begin(const QString &address)
{
    m_frame = std::make_unique<Incoming>();
    Incoming &frame = *m_frame;
    frame.source = address;
    if (m_state.thumbnailsPending) {
        frame.kind = Kind::thumbnail;
        m_state.dataBuffer.clear();
        return;
    }
    const int number = m_state.receivedCount + 1;
    if (number > m_state.localTargets.size()) {
        qCDebug(lcData) << "a frame from" << address << "has no target and is discarded";
        return;
    }
    frame.kind = Kind::download;
    frame.number = number;
    frame.target = m_state.localTargets.at(oneBased(number));
    frame.cursor.contentSize = m_state.localTargetSizes.value(oneBased(number), -1);
    frame.watched = m_state.phoneCutList.isEmpty() && m_progress.isVisible();
    if (const std::optional<QString> refused = safeFileName::targetRefusal(frame.target)) {
        frame.failure = *refused;
        return;
    }
    // The temporary file sits beside the target so the final rename stays on one disk.
    frame.file = std::make_unique<QSaveFile>(frame.target);
    if (!frame.file->open(QIODevice::WriteOnly)) {
        frame.failure = u"无法写入: "_s + frame.file->errorString();
        frame.file.reset();
    }
}

bool DataReceiver::take(const QByteArray &content)
{
    Incoming &frame = *m_frame;
    if (content.isEmpty())
        return true;
    switch (frame.kind) {
    case Kind::thumbnail:
        if (m_state.dataBuffer.size() + content.size() > maxThumbnailSize) {
            const QString source = frame.source;
            qCDebug(lcData) << "dropped" << source << "for a picture beyond" << maxThumbnailSize << "bytes";
            reset();
            m_link.dropDataClient(source);
            return false;
        }
        m_state.dataBuffer.append(content);
        return true;
    case Kind::download:
        if (frame.file && frame.file->write(content) != content.size()) {
            frame.failure = u"无法写入: "_s + frame.file->errorString();
            frame.file.reset();
        }
        return true;
    case Kind::discard:
        return true;
    }
    return true;
}

void DataReceiver::finish()
{
    const std::unique_ptr<Incoming> frame = std::move(m_frame);
    switch (frame->kind) {
    case Kind::thumbnail:
        thumbnailFrame(std::exchange(m_state.dataBuffer, {}));
        break;
    case Kind::download:
        downloadFrame(*frame);
        break;
    case Kind::discard:
        break;
    }
}

void DataReceiver::thumbnailFrame(QByteArray picture)
{
    const int received = ++m_state.receivedCount;
    if (received > m_state.thumbnails.size()) {
        // The slots went with the folder they were for; nothing more of this run can be
        // shown, so it ends here instead of taking a later download's files as pictures.
        qCDebug(lcData) << "a picture with no slot is discarded; the thumbnail run ends";
        m_state.receivedCount = 0;
        m_state.thumbnailsPending = 0;
        return;
    }
    m_state.thumbnails[oneBased(received)] = std::move(picture);
    const int fileRows = m_window.phoneModel->rowCount() - m_state.phoneDirCount;
    if (received < fileRows && received < m_state.thumbnails.size()) {
        m_link.sendCommand(msg::continueRequest());
        return;
    }
    m_state.receivedCount = 0;
    m_state.thumbnailsPending = 0;
}

void DataReceiver::downloadFrame(Incoming &frame)
{
    const int received = frame.number;
    m_state.receivedCount = received;
    if (frame.cancelled) {
        // The user closed the window: the copy stops here and the phone is asked nothing.
        reportFailures();
        return;
    }
    if (frame.file && !frame.file->commit())
        frame.failure = u"无法写入: "_s + frame.file->errorString();
    if (!frame.failure.isEmpty())
        m_failures.append(frame.target + u" ("_s + frame.failure + u')');

    if (!m_state.phoneCutList.isEmpty()) {
        if (!frame.failure.isEmpty()) {
            stopCut(received);
            return;
        }
        if (received >= m_state.phoneCutList.size()) {
            m_link.sendCommand(msg::cutDoneMessage());
            if (m_progress.isVisible())
                m_progress.close();
            m_state.phoneCutList.clear();
            m_state.receivedCount = 0;
            m_state.clipSourceTag.clear();
            m_state.phoneClipText.clear();
            // A stray frame after the cut must not land on a file just moved here.
            m_state.localTargets.clear();
            m_state.localTargetSizes.clear();
            reportFailures();
            return;
        }
        m_link.sendCommand(msg::cutToPcRequest(m_state.phoneCutList.at(received)));
        if (m_progress.isVisible() && received <= m_state.localTargets.size())
            m_progress.setProgressText(progressText(received, m_state.phoneCutList.at(oneBased(received))));
        return;
    }

    if (received < m_state.localTargets.size()) {
        QTimer::singleShot(continueDelayMs, this, [this, received] { continueCopy(received); });
        return;
    }
    if (m_progress.isVisible())
        m_progress.close();
    m_state.localTargets.clear();
    m_state.localTargetSizes.clear();
    m_state.receivedCount = 0;
    m_state.phoneClipText.clear();
    reportFailures();
}

void DataReceiver::stopCut(int failed)
{
    // Asking for the next file, or saying the cut is done, tells the phone that this one
    // arrived and may go from there. It stays on the phone instead, and so do the files
    // after it; only those already moved leave the pending list.
    m_state.phoneCutList.remove(0, std::min<qsizetype>(failed - 1, m_state.phoneCutList.size()));
    m_state.phoneClipText = m_state.phoneCutList.join(u"\r\n"_s);
    m_state.receivedCount = 0;
    m_state.localTargets.clear();
    m_state.localTargetSizes.clear();
    if (m_progress.isVisible())
        m_progress.close();
    m_failures.append(u"剪切已停止,这些文件和其后的文件仍在手机上。"_s);
    reportFailures();
}

void DataReceiver::continueCopy(int received)
{
    if (!m_progress.isVisible()) {
        // Closing the window stops a copy: no further file is asked for.
        reportFailures();
        return;
    }
    if (received > m_state.localTargets.size())
        return;
    m_progress.setProgressText(progressText(received, m_state.localTargets.at(oneBased(received))));
    m_link.sendCommand(msg::continueRequest());
}

void DataReceiver::progressClosed()
{
    if (!m_frame || !m_frame->watched || m_frame->cancelled)
        return;
    // The file in transit is not kept: its temporary file goes now, the rest of its
    // bytes pass by unwritten, and any existing file of that name stays as it was.
    m_frame->cancelled = true;
    m_frame->file.reset();
}

void DataReceiver::clientLeft(const QString &address)
{
    if (!m_frame || m_frame->source != address)
        return;
    qCDebug(lcData) << address << "left in the middle of a frame";
    reset();
}

void DataReceiver::reportFailures()
{
    if (m_failures.isEmpty())
        return;
    m_prompter.inform(u"以下文件没有保存到电脑:\n"_s + std::exchange(m_failures, {}).join(u'\n'));
}

QString DataReceiver::progressText(int received, const QString &path) const
{
    const QString total = QString::number(m_state.localTargets.size());
    return u"共"_s + total + u"个文件,已接收:"_s + QString::number(received) + u'/' + total + u"\r\n\r\n"_s + path;
}
