// How the data channel's file frames are read: by the listed size or by the end marker.
#include "link/DataFrame.h"
#include "link/Frame.h"

#include <QTest>

namespace {

// Kept as byte arrays so rows can build frames by concatenation and split a marker with left() and
// mid().
const QByteArray startMarker = frame::startMarker.toByteArray();
const QByteArray endMarker = frame::endMarker.toByteArray();

} // namespace

class TestDataFrame final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFrame_data();
    void readFrame();
};

// Each row: the deliveries, the file's size (-1 unknown), the file bytes, the delivery
// that completes the frame (-1 none), the bytes of that delivery left over for the next
// frame, and whether the known size proved wrong.
void TestDataFrame::readFrame_data()
{
    // Each row of this table runs once through readFrame below.
    QTest::addColumn<QList<QByteArray>>("deliveries");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("completeAt");
    QTest::addColumn<QByteArray>("leftOver");
    QTest::addColumn<bool>("mismatch");

    const QByteArray &s = startMarker;
    const QByteArray &e = endMarker;
    QTest::newRow("unknown, one piece") << QList<QByteArray> { s + "hello" + e } << qint64(-1) << QByteArray("hello")
                                        << 0 << QByteArray() << false;
    QTest::newRow("unknown, three pieces")
        << QList<QByteArray> { s, "hel", "lo" + e } << qint64(-1) << QByteArray("hello") << 2 << QByteArray() << false;
    // Five marker bytes end the first delivery; the rest come next, so those five must be held
    // back rather than released as content.
    QTest::newRow("unknown, marker split") << QList<QByteArray> { s + "ab" + e.left(5), e.mid(5) } << qint64(-1)
                                           << QByteArray("ab") << 1 << QByteArray() << false;
    QTest::newRow("unknown, empty file") << QList<QByteArray> { s + e } << qint64(-1) << QByteArray() << 0
                                         << QByteArray() << false;
    QTest::newRow("unknown, marker alone")
        << QList<QByteArray> { e } << qint64(-1) << QByteArray() << 0 << QByteArray() << false;
    // With no size, the first marker that ends a delivery ends the frame, so the second delivery
    // is never read.
    QTest::newRow("unknown, marker inside at a boundary")
        << QList<QByteArray> { s + "ab" + e, "cd" + e } << qint64(-1) << QByteArray("ab") << 0 << QByteArray() << false;
    // Here the marker is followed by more bytes in the same delivery, and the row expects it kept
    // as file content.
    QTest::newRow("unknown, marker inside mid-delivery")
        << QList<QByteArray> { s + "ab" + e + "cd", "ef" + e } << qint64(-1) << QByteArray("ab" + e + "cdef") << 1
        << QByteArray() << false;
    // 12 is 2 + 8 + 2, so the first marker falls inside the listed size and only the second one
    // ends the frame.
    QTest::newRow("known, marker inside at a boundary") << QList<QByteArray> { s + "ab" + e, "cd" + e } << qint64(12)
                                                        << QByteArray("ab" + e + "cd") << 1 << QByteArray() << false;
    QTest::newRow("known, byte by byte") << QList<QByteArray> { s.left(1), s.mid(1) + "x", e.left(1), e.mid(1) }
                                         << qint64(1) << QByteArray("x") << 3 << QByteArray() << false;
    QTest::newRow("known, empty file") << QList<QByteArray> { s + e } << qint64(0) << QByteArray() << 0 << QByteArray()
                                       << false;
    // The size of 3 ends the frame after "abc" and its marker; the next frame's start is what
    // remains unconsumed.
    QTest::newRow("known, bytes after the frame") << QList<QByteArray> { s + "abc" + e + s + "n" } << qint64(3)
                                                  << QByteArray("abc") << 0 << QByteArray(s + "n") << false;
    // A marker is still needed, so reading goes past the 2 listed bytes to the real marker and
    // reports the mismatch.
    QTest::newRow("known size too small") << QList<QByteArray> { s + "abcdefgh", "ijklmnop" + e } << qint64(2)
                                          << QByteArray("abcdefghijklmnop") << 1 << QByteArray() << true;
    // "abc" plus the marker is 11 bytes, under 20, so the marker is read as content and the frame
    // never completes.
    QTest::newRow("known size too large")
        << QList<QByteArray> { s + "abc" + e } << qint64(20) << QByteArray("abc" + e) << -1 << QByteArray() << false;
}

void TestDataFrame::readFrame()
{
    QFETCH(QList<QByteArray>, deliveries);
    QFETCH(qint64, size);
    QFETCH(QByteArray, content);
    QFETCH(int, completeAt);
    QFETCH(QByteArray, leftOver);
    QFETCH(bool, mismatch);

    dataFrame::Cursor cursor;
    cursor.contentSize = size;
    QByteArray taken;
    bool sawMismatch = false;
    int completedAt = -1;
    // Stops at the first completion, so deliveries after it are never read.
    for (int i = 0; i < deliveries.size() && completedAt < 0; ++i) {
        const dataFrame::Step step = dataFrame::read(cursor, deliveries.at(i));
        // Held bytes come from earlier deliveries and so go before this delivery's own.
        taken.append(step.content.held).append(step.content.delivered);
        sawMismatch = sawMismatch || step.sizeMismatch;
        // The cursor returned by read is the only state carried between deliveries.
        cursor = step.next;
        if (step.status == dataFrame::Status::complete) {
            completedAt = i;
            QCOMPARE(deliveries.at(i).sliced(step.consumed), leftOver);
            // After completion the next cursor starts a new frame with no bytes counted.
            QCOMPARE(step.next.seen, qint64(0));
        } else {
            // A delivery that does not complete the frame must be consumed whole.
            QCOMPARE(step.consumed, deliveries.at(i).size());
        }
    }
    QCOMPARE(completedAt, completeAt);
    // An incomplete frame has released all but the bytes that may still be its end marker.
    QCOMPARE(taken, completeAt < 0 ? content.first(taken.size()) : content);
    QCOMPARE(sawMismatch, mismatch);
}

QTEST_GUILESS_MAIN(TestDataFrame)
#include "tst_data_frame.moc"
