#pragma once

#include "DataFrame.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcData)

class PhoneLink;

// Whoever takes the frames of the data channel while it expects them: the thumbnail run
// or the download run.
class DataFrameSink
{
public:
    virtual ~DataFrameSink() = default;

    // A frame begins: the size of its content when known, -1 when its end marker decides.
    virtual qint64 frameStarted() = 0;
    // The next bytes of its content, valid only during the call: a sink keeps what it
    // wants by copying it. False when the sink refuses them (a bound was passed): the
    // frame ends there and its client is dropped.
    virtual bool frameContent(QByteArrayView content) = 0;
    // Called just before frameEnded() when the frame ended at another length than the size
    // frameStarted() gave: earlier (the file shrank or vanished since it was listed) or
    // later (it grew). The content handed over is what the frame held either way.
    virtual void frameSizeDiffered() { }
    virtual void frameEnded() = 0;
    // The frame will never end (its client left or was dropped).
    virtual void frameAbandoned() = 0;
};

// The data channel: takes the phone data client's bytes frame by frame and hands each
// frame to the sink that expects one when it begins; a frame nobody expects is read and
// discarded. A frame of known size whose bytes stop with the end marker short of that
// size ends there once the channel has been quiet for quietEndMs: the phone sends nothing
// more until the PC asks for the next file.
class DataRouter final : public QObject
{
    Q_OBJECT

public:
    using SinkChooser = std::function<DataFrameSink *()>;

    static constexpr int quietEndMs = 500;

    DataRouter(PhoneLink &link, SinkChooser chooseSink, QObject *parent = nullptr);

    // Forgets the frame under way: the next bytes begin a new frame.
    void reset();

private:
    void receive(const QByteArray &bytes, const QString &address);
    void clientLeft(const QString &address);
    void quietAfterEndMarker();
    // Hands the sink what step released and moves the frame on, ending it when the step
    // does; false when the sink refused the bytes (the frame is then dropped with its client).
    bool take(dataFrame::Step &&step);
    // Hands the sink the released file bytes; false when it refused them.
    bool handOver(const dataFrame::Content &content);

    PhoneLink &m_link;
    SinkChooser m_chooseSink;
    bool m_inFrame = false;
    QString m_source; // the client whose bytes make up the frame under way
    DataFrameSink *m_sink = nullptr; // null: the frame is discarded
    dataFrame::Cursor m_cursor;
    bool m_sizeDiffered = false; // the frame under way is not the size its sink gave
    QTimer m_quiet; // runs while the frame under way may have ended early
};
