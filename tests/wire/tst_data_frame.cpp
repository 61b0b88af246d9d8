// How the data channel's file frames are read: by the listed size or by the end marker,
// a file that grew or shrank since it was listed, and the router ending a short frame once
// the phone has gone quiet after its end marker.
#include "LinkWithPeer.h"
#include "wire/DataFrame.h"
#include "wire/DataRouter.h"
#include "wire/Frame.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace {

const QByteArray startMarker = frame::startMarker.toByteArray();
const QByteArray endMarker = frame::endMarker.toByteArray();

// Takes the frames the router hands it, each frame's size from a list.
class RecordingSink final : public DataFrameSink
{
public:
    struct Frame
    {
        QByteArray content;
        bool sizeDiffered = false;
        bool ended = false;
    };

    QList<qint64> sizes; // what frameStarted() gives for each frame in turn
    QList<Frame> frames;
    QElapsedTimer sinceLastEnded;

    qint64 frameStarted() override
    {
        frames.append(Frame {});
        return sizes.value(frames.size() - 1, -1);
    }
    bool frameContent(QByteArrayView content) override
    {
        frames.last().content.append(content);
        return true;
    }
    void frameSizeDiffered() override { frames.last().sizeDiffered = true; }
    void frameEnded() override
    {
        frames.last().ended = true;
        sinceLastEnded.start();
    }
    void frameAbandoned() override { frames.removeLast(); }

    qsizetype endedCount() const
    {
        return std::count_if(frames.begin(), frames.end(), [](const Frame &frame) { return frame.ended; });
    }
};

// The socket layer and a router whose every frame goes to one recording sink, with a raw
// phone on the data channel.
struct Router final : LinkWithPeer
{
    Router()
        : router(link, [this] { return &sink; })
    {
        QObject::connect(&link, &PhoneLink::dataClientEntered, &link,
            [this](const QString &address) { link.acceptPhone(link.phoneAddress(), address); });
        QObject::connect(&link, &PhoneLink::dataBytesReceived, &link, [this](const QByteArray &bytes) {
            taken += bytes.size();
            sinceLastDelivery.start();
        });
    }

    bool connect()
    {
        return peer.connectData() && QTest::qWaitFor([this] { return !link.phoneDataAddress().isEmpty(); });
    }

    // Sends bytes as one delivery and waits until the link has read them.
    bool deliver(const QByteArray &bytes)
    {
        const qint64 expected = taken + bytes.size();
        peer.sendDataBytes(bytes);
        return QTest::qWaitFor([&] { return taken == expected; });
    }

    RecordingSink sink;
    DataRouter router;
    qint64 taken = 0;
    QElapsedTimer sinceLastDelivery;
};

} // namespace

class TestDataFrame final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFrame_data();
    void readFrame();
    void earlyEnd_data();
    void earlyEnd();

    void shortFrameEndsAfterTheQuietTime();
    void markerInsideAFileDoesNotEndIt();
    void grownFileEndsAtItsMarker();
};

// Each row: the deliveries, the file's size (-1 unknown), the file bytes released (all of
// them once the frame is complete; while it is open, those released so far), the delivery
// that completes the frame (-1 none), the bytes of that delivery left over for the next
// frame, whether the open frame may have ended early after the last delivery (it is then
// ended there), and whether the known size proved wrong.
// Faults: a marker inside a sized file ending it, bytes of one frame carried into the
// next, an open frame releasing bytes that may be its early end marker, a shrunk file's
// frame left waiting for its listed length, a grown file's frame never ending.
void TestDataFrame::readFrame_data()
{
    QTest::addColumn<QList<QByteArray>>("deliveries");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("completeAt");
    QTest::addColumn<QByteArray>("leftOver");
    QTest::addColumn<bool>("endsEarly");
    QTest::addColumn<bool>("mismatch");

    const QByteArray &s = startMarker;
    const QByteArray &e = endMarker;
    QTest::newRow("unknown, one piece") << QList<QByteArray> { s + "hello" + e } << qint64(-1) << QByteArray("hello")
                                        << 0 << QByteArray() << false << false;
    QTest::newRow("unknown, three pieces") << QList<QByteArray> { s, "hel", "lo" + e } << qint64(-1)
                                           << QByteArray("hello") << 2 << QByteArray() << false << false;
    QTest::newRow("unknown, marker split") << QList<QByteArray> { s + "ab" + e.left(5), e.mid(5) } << qint64(-1)
                                           << QByteArray("ab") << 1 << QByteArray() << false << false;
    QTest::newRow("unknown, empty file") << QList<QByteArray> { s + e } << qint64(-1) << QByteArray() << 0
                                         << QByteArray() << false << false;
    QTest::newRow("unknown, marker alone")
        << QList<QByteArray> { e } << qint64(-1) << QByteArray() << 0 << QByteArray() << false << false;
    QTest::newRow("unknown, marker inside at a boundary") << QList<QByteArray> { s + "ab" + e, "cd" + e } << qint64(-1)
                                                          << QByteArray("ab") << 0 << QByteArray() << false << false;
    QTest::newRow("unknown, marker inside mid-delivery")
        << QList<QByteArray> { s + "ab" + e + "cd", "ef" + e } << qint64(-1) << QByteArray("ab" + e + "cdef") << 1
        << QByteArray() << false << false;
    QTest::newRow("unknown, open") << QList<QByteArray> { s + "abcdefghij" } << qint64(-1) << QByteArray("ab") << -1
                                   << QByteArray() << false << false;

    QTest::newRow("known, byte by byte") << QList<QByteArray> { s.left(1), s.mid(1) + "x", e.left(1), e.mid(1) }
                                         << qint64(1) << QByteArray("x") << 3 << QByteArray() << false << false;
    QTest::newRow("known, empty file") << QList<QByteArray> { s + e } << qint64(0) << QByteArray() << 0 << QByteArray()
                                       << false << false;
    QTest::newRow("known, bytes after the frame") << QList<QByteArray> { s + "abc" + e + s + "n" } << qint64(3)
                                                  << QByteArray("abc") << 0 << QByteArray(s + "n") << false << false;
    QTest::newRow("known, open") << QList<QByteArray> { s + "abcdefghij" } << qint64(20) << QByteArray("ab") << -1
                                 << QByteArray() << false << false;
    // The marker inside the file, a delivery ending right after it: the frame may have
    // ended there, until more bytes follow.
    QTest::newRow("known, marker inside, the rest to come")
        << QList<QByteArray> { s + "ab" + e } << qint64(12) << QByteArray("ab") << -1 << QByteArray() << true << true;
    QTest::newRow("known, marker inside at a boundary")
        << QList<QByteArray> { s + "ab" + e, "cd" + e } << qint64(12) << QByteArray("ab" + e + "cd") << 1
        << QByteArray() << false << false;
    QTest::newRow("known, marker inside, the rest in pieces")
        << QList<QByteArray> { s + "ab" + e, "c", "d" + e.left(2), e.mid(2) } << qint64(12)
        << QByteArray("ab" + e + "cd") << 3 << QByteArray() << false << false;
    QTest::newRow("known, the file ends with the marker")
        << QList<QByteArray> { s + "ab" + e, e } << qint64(10) << QByteArray("ab" + e) << 1 << QByteArray() << false
        << false;
    QTest::newRow("known, the marker split inside")
        << QList<QByteArray> { s + "ab" + e.left(3), e.mid(3), "cd" + e } << qint64(12) << QByteArray("ab" + e + "cd")
        << 2 << QByteArray() << false << false;

    // The file shrank since it was listed: its frame ends with the marker before its length.
    QTest::newRow("shrunk") << QList<QByteArray> { s + "abc" + e } << qint64(20) << QByteArray("abc") << -1
                            << QByteArray() << true << true;
    QTest::newRow("shrunk, in pieces") << QList<QByteArray> { s + "ab", "c" + e.left(3), e.mid(3) } << qint64(10)
                                       << QByteArray("abc") << -1 << QByteArray() << true << true;
    QTest::newRow("shrunk by less than the marker")
        << QList<QByteArray> { s + "abc" + e } << qint64(5) << QByteArray("abc") << -1 << QByteArray() << true << true;
    QTest::newRow("shrunk by one byte") << QList<QByteArray> { s + "abc" + e } << qint64(4) << QByteArray("abc") << -1
                                        << QByteArray() << true << true;
    // The file vanished: the phone sends an empty frame.
    QTest::newRow("vanished") << QList<QByteArray> { s + e } << qint64(100) << QByteArray() << -1 << QByteArray()
                              << true << true;
    QTest::newRow("vanished, marker split") << QList<QByteArray> { s + e.left(3), e.mid(3) } << qint64(1)
                                            << QByteArray() << -1 << QByteArray() << true << true;
    // Too short to hold a start marker and an end marker: not a frame that ended.
    QTest::newRow("known, marker over the start")
        << QList<QByteArray> { e } << qint64(5) << QByteArray() << -1 << QByteArray() << false << false;

    // The file grew: the bytes at its length are not the marker, which decides from there.
    QTest::newRow("grown") << QList<QByteArray> { s + "abcdefgh", "ijklmnop" + e } << qint64(2)
                           << QByteArray("abcdefghijklmnop") << 1 << QByteArray() << false << true;
    QTest::newRow("grown, marker split") << QList<QByteArray> { s + "abcdef", "gh" + e.left(4), e.mid(4) } << qint64(3)
                                         << QByteArray("abcdefgh") << 2 << QByteArray() << false << true;
    QTest::newRow("grown, still coming") << QList<QByteArray> { s + "abcdefghijkl" } << qint64(2) << QByteArray("abcd")
                                         << -1 << QByteArray() << false << true;
}

void TestDataFrame::readFrame()
{
    QFETCH(QList<QByteArray>, deliveries);
    QFETCH(qint64, size);
    QFETCH(QByteArray, content);
    QFETCH(int, completeAt);
    QFETCH(QByteArray, leftOver);
    QFETCH(bool, endsEarly);
    QFETCH(bool, mismatch);

    dataFrame::Cursor cursor;
    cursor.contentSize = size;
    QByteArray taken;
    bool sawMismatch = false;
    int completedAt = -1;
    for (int i = 0; i < deliveries.size() && completedAt < 0; ++i) {
        const dataFrame::Step step = dataFrame::read(cursor, deliveries.at(i));
        taken.append(step.content.held).append(step.content.delivered);
        sawMismatch = sawMismatch || step.sizeMismatch;
        if (step.status == dataFrame::Status::complete) {
            completedAt = i;
            QCOMPARE(deliveries.at(i).sliced(step.consumed), leftOver);
            QCOMPARE(step.next.seen, qint64(0));
        } else {
            QCOMPARE(step.consumed, deliveries.at(i).size());
            // An open frame has released all but its start marker and the last 8 bytes.
            QCOMPARE(qint64(taken.size()), std::max<qint64>(0, step.next.seen - frame::overhead));
        }
        cursor = step.next;
    }
    QCOMPARE(completedAt, completeAt);
    if (completedAt < 0) {
        QCOMPARE(dataFrame::mayHaveEndedEarly(cursor), endsEarly);
        const dataFrame::Step end = dataFrame::endEarly(cursor);
        QCOMPARE(end.status == dataFrame::Status::complete, endsEarly);
        QVERIFY(end.content.held.isEmpty() && end.content.delivered.isEmpty());
        sawMismatch = sawMismatch || end.sizeMismatch;
    }
    QCOMPARE(taken, content);
    QCOMPARE(sawMismatch, mismatch);
}

// Each row: a cursor, and whether its frame may have ended there.
// Faults: a frame taken as ended while its size is unknown or reached, or with the
// marker overlapping its start marker; a short frame's end missed.
void TestDataFrame::earlyEnd_data()
{
    QTest::addColumn<qint64>("seen");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<bool>("ended");

    const QByteArray &e = endMarker;
    QTest::newRow("short of its size") << qint64(20) << qint64(20) << e << true;
    QTest::newRow("one byte short") << qint64(31) << qint64(20) << e << true;
    QTest::newRow("empty frame") << qint64(12) << qint64(20) << e << true;
    QTest::newRow("marker over the start marker") << qint64(11) << qint64(20) << e << false;
    QTest::newRow("at its length") << qint64(32) << qint64(20) << e << false;
    QTest::newRow("listed empty") << qint64(12) << qint64(0) << e << false;
    QTest::newRow("size unknown") << qint64(20) << qint64(-1) << e << false;
    QTest::newRow("file bytes held") << qint64(20) << qint64(20) << QByteArray("abcdefgh") << false;
    QTest::newRow("marker's first bytes held") << qint64(20) << qint64(20) << QByteArray(e.left(4)) << false;
    QTest::newRow("fresh") << qint64(0) << qint64(20) << QByteArray() << false;
}

void TestDataFrame::earlyEnd()
{
    QFETCH(qint64, seen);
    QFETCH(qint64, size);
    QFETCH(QByteArray, held);
    QFETCH(bool, ended);

    const dataFrame::Cursor cursor { seen, size, held };
    QCOMPARE(dataFrame::mayHaveEndedEarly(cursor), ended);
    const dataFrame::Step step = dataFrame::endEarly(cursor);
    QCOMPARE(step.status == dataFrame::Status::complete, ended);
    QCOMPARE(step.sizeMismatch, ended);
    QCOMPARE(step.consumed, qsizetype(0));
    QVERIFY(step.content.held.isEmpty() && step.content.delivered.isEmpty());
    // Ended: a fresh cursor for the next frame; otherwise the frame reads on where it was.
    const dataFrame::Cursor expected = ended ? dataFrame::Cursor {} : cursor;
    QCOMPARE(step.next.seen, expected.seen);
    QCOMPARE(step.next.contentSize, expected.contentSize);
    QCOMPARE(step.next.held, expected.held);
}

// Fault: a shrunk or vanished file's frame waiting for its listed length, so the run
// stalls and the next file's frame is appended to it; a frame ended before the quiet time.
void TestDataFrame::shortFrameEndsAfterTheQuietTime()
{
    Router r;
    r.sink.sizes = { 20, 5, 4 };
    QVERIFY(r.connect());

    QVERIFY(r.deliver(frame::build("abc")));
    QTRY_COMPARE(r.sink.endedCount(), 1);
    // A coarse timer may fire up to 5% early.
    QCOMPARE_GE(r.sinceLastDelivery.elapsed() - r.sink.sinceLastEnded.elapsed(), DataRouter::quietEndMs * 95 / 100);
    QCOMPARE(r.sink.frames.at(0).content, QByteArray("abc"));
    QVERIFY(r.sink.frames.at(0).sizeDiffered);

    // The phone sends the next file only when asked: here an empty frame for a vanished one.
    QVERIFY(r.deliver(frame::build({})));
    QTRY_COMPARE(r.sink.endedCount(), 2);
    QCOMPARE(r.sink.frames.at(1).content, QByteArray());
    QVERIFY(r.sink.frames.at(1).sizeDiffered);

    QVERIFY(r.deliver(frame::build("next")));
    QTRY_COMPARE(r.sink.endedCount(), 3);
    QCOMPARE(r.sink.frames.size(), 3);
    QCOMPARE(r.sink.frames.at(2).content, QByteArray("next"));
    QVERIFY(!r.sink.frames.at(2).sizeDiffered);
}

// Fault: file bytes equal to the end marker, a delivery ending right after them, ending
// the file there although the rest follows within the quiet time.
void TestDataFrame::markerInsideAFileDoesNotEndIt()
{
    Router r;
    const QByteArray content = "ab" + endMarker + "cd";
    r.sink.sizes = { content.size() };
    QVERIFY(r.connect());

    QVERIFY(r.deliver(startMarker + "ab" + endMarker));
    QVERIFY(r.deliver("cd"));
    // Past the quiet time the frame is still open: its last bytes are not the marker.
    QTest::qWait(2 * DataRouter::quietEndMs);
    QCOMPARE(r.sink.endedCount(), 0);
    QVERIFY(r.deliver(endMarker));
    QTRY_COMPARE(r.sink.endedCount(), 1);
    QCOMPARE(r.sink.frames.size(), 1);
    QCOMPARE(r.sink.frames.at(0).content, content);
    QVERIFY(!r.sink.frames.at(0).sizeDiffered);
}

// Fault: a grown file's frame not ended by its marker, or the sink not told its size
// differed.
void TestDataFrame::grownFileEndsAtItsMarker()
{
    Router r;
    r.sink.sizes = { 3, 4 };
    QVERIFY(r.connect());

    QVERIFY(r.deliver(frame::build("abcdefghijkl")));
    QTRY_COMPARE(r.sink.endedCount(), 1);
    QCOMPARE(r.sink.frames.at(0).content, QByteArray("abcdefghijkl"));
    QVERIFY(r.sink.frames.at(0).sizeDiffered);

    QVERIFY(r.deliver(frame::build("next")));
    QTRY_COMPARE(r.sink.endedCount(), 2);
    QCOMPARE(r.sink.frames.at(1).content, QByteArray("next"));
    QVERIFY(!r.sink.frames.at(1).sizeDiffered);
}

QTEST_GUILESS_MAIN(TestDataFrame)
#include "tst_data_frame.moc"
