// Codec, frames and messages: the bytes the phone sees and how received bytes are cut.
#include "protocol/Messages.h"
#include "wire/CommandFrameReader.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QtTest runs each private slot below as one test; a slot ending in _data fills a table, and the
// slot of the same name then runs once per row.
class TestProtocol final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expandDirFrameBytes();
    void readCommandFrames_data();
    void readCommandFrames();
    void commandFrameBound();
    void trailByteIsNotASeparator();
    void everyTwoByteCodeRoundTrips();
    void invalidBytesAreSeen_data();
    void invalidBytesAreSeen();
    void unencodableTextIsRefused();
    void parseListing_data();
    void parseListing();
    void buildersKeepTheLayout();
};

void TestProtocol::expandDirFrameBytes()
{
    // The expected bytes are the four-byte start marker, then the request's fixed GBK bytes as
    // given, then "/sdcard/" unchanged because ASCII encodes as itself, then the eight-byte end
    // marker.
    const QByteArray payload = gbk::encodeLossy(msg::expandDirRequest(u"/sdcard/"));
    const QByteArray expected = QByteArray::fromHex("01010101") + QByteArray::fromHex("7CD5B9BFAAC4BFC2BC7C")
        + "/sdcard/" + QByteArray::fromHex("0202020203030303");
    // frame::build only wraps the payload between the markers, so any change to a marker or to the
    // request text changes what the phone receives.
    QCOMPARE(frame::build(payload), expected);
}

// Each row: the pieces delivered one after another, the payloads each delivery yields,
// and what is left waiting.
void TestProtocol::readCommandFrames_data()
{
    QTest::addColumn<QList<QByteArray>>("deliveries");
    QTest::addColumn<QList<QByteArrayList>>("yields");
    // Bytes the reader still holds after the last delivery of the row.
    QTest::addColumn<qsizetype>("pending");
    // Summed over all deliveries: frames that ended without a start marker in front of them.
    QTest::addColumn<qsizetype>("withoutStartMarker");

    const QByteArray start = QByteArray::fromHex("01010101");
    const QByteArray end = QByteArray::fromHex("0202020203030303");
    const QByteArrayList none;

    QTest::newRow("three pieces") << QList<QByteArray> { start, "hel", "lo" + end }
                                  << QList<QByteArrayList> { none, none, { "hello" } } << qsizetype(0) << qsizetype(0);
    // chopped(1) leaves seven of the eight end-marker bytes, so the first delivery yields nothing,
    // and "abc" appears only when the last byte arrives.
    QTest::newRow("last end byte late") << QList<QByteArray> { start + "abc" + end.chopped(1), end.right(1) }
                                        << QList<QByteArrayList> { none, { "abc" } } << qsizetype(0) << qsizetype(0);
    QTest::newRow("end marker cut after three bytes")
        << QList<QByteArray> { start + "ab" + end.left(3), end.sliced(3) } << QList<QByteArrayList> { none, { "ab" } }
        << qsizetype(0) << qsizetype(0);
    QTest::newRow("empty payload") << QList<QByteArray> { start + end } << QList<QByteArrayList> { { "" } }
                                   << qsizetype(0) << qsizetype(0);
    QTest::newRow("two frames of known size together")
        << QList<QByteArray> { start + "one" + end + start + "second" + end }
        << QList<QByteArrayList> { { "one", "second" } } << qsizetype(0) << qsizetype(0);
    // The second delivery ends with a bare start marker, which stays pending: four bytes.
    QTest::newRow("a frame and the start of the next")
        << QList<QByteArray> { start + "one" + end + start + "tw", "o" + end + start }
        << QList<QByteArrayList> { { "one" }, { "two" } } << qsizetype(4) << qsizetype(0);
    // The four bytes standing where the start marker belongs are dropped and "abc" is the payload;
    // that frame is counted once as lacking a start marker.
    QTest::newRow("no start marker") << QList<QByteArray> { "XXXXabc" + end, start + "d" + end }
                                     << QList<QByteArrayList> { { "abc" }, { "d" } } << qsizetype(0) << qsizetype(1);
    // Two bytes are fewer than any marker, so they wait as pending (2) instead of being taken as a
    // frame.
    QTest::newRow("shorter than a marker")
        << QList<QByteArray> { "\x02\x03" } << QList<QByteArrayList> { none } << qsizetype(2) << qsizetype(0);
    // An end marker with nothing before it yields one empty payload and counts as a frame without
    // a start marker.
    QTest::newRow("end marker alone") << QList<QByteArray> { end } << QList<QByteArrayList> { { "" } } << qsizetype(0)
                                      << qsizetype(1);
}

// Fault: frames taken only at the end of a delivery, an end marker missed when it is cut
// between deliveries, the start marker kept in the payload.
void TestProtocol::readCommandFrames()
{
    QFETCH(QList<QByteArray>, deliveries);
    QFETCH(QList<QByteArrayList>, yields);

    CommandFrameReader reader;
    qsizetype withoutStartMarker = 0;
    // Each delivery's payloads are compared on their own, so a reader that holds frames back until
    // a later delivery fails.
    for (qsizetype i = 0; i < deliveries.size(); ++i) {
        const CommandFrameReader::Taken taken = reader.feed(deliveries[i]);
        QVERIFY(!taken.overflowed);
        QCOMPARE(taken.payloads, yields[i]);
        withoutStartMarker += taken.withoutStartMarker;
    }
    QTEST(reader.pendingSize(), "pending");
    QTEST(withoutStartMarker, "withoutStartMarker");
}

// Fault: no bound on an unfinished frame, its bytes kept after the overflow, or the bound
// applied to complete frames that arrive together.
void TestProtocol::commandFrameBound()
{
    // The bound is 16 bytes of unfinished data.
    CommandFrameReader reader(16);
    // This complete frame is longer than 16 bytes but still yields, because the bound is checked
    // only against what remains unfinished.
    QCOMPARE(reader.feed(frame::build("a complete frame longer than the bound")).payloads,
        QByteArrayList { "a complete frame longer than the bound" });
    // Exactly 16 pending bytes stay within the bound.
    QVERIFY(!reader.feed(QByteArray(16, 'x')).overflowed);
    // The 17th byte goes over the bound: nothing is yielded and the pending bytes are dropped,
    // leaving 0.
    const CommandFrameReader::Taken over = reader.feed("y");
    QVERIFY(over.overflowed);
    QVERIFY(over.payloads.isEmpty());
    QCOMPARE(reader.pendingSize(), 0);
    // After an overflow the reader still takes the next whole frame.
    QCOMPARE(reader.feed(frame::build("next")).payloads, QByteArrayList { "next" });
}

// 珅 is AB 7C in GBK: its trail byte is "|". Splitting bytes on "|" would cut the name.
void TestProtocol::trailByteIsNotASeparator()
{
    const QString listing = u"/sdcard/珅|/sdcard/b"_s;
    const QByteArray wire = gbk::encodeLossy(listing);
    // Checks that the trail byte 7C is really in the wire bytes, so the test can fail.
    QVERIFY(wire.contains(QByteArray::fromHex("AB7C")));
    // Decoding happens before splitting, so the "|" inside the character is never seen as a
    // separator.
    const auto text = gbk::decode(wire);
    QVERIFY(text);
    QCOMPARE(msg::parseListing(*text).folders, (QStringList { u"/sdcard/珅"_s, u"/sdcard/b"_s }));
}

void TestProtocol::everyTwoByteCodeRoundTrips()
{
    int codes = 0;
    // Lead bytes 81–FE and trail bytes 40–FE without 7F give 126 × 190 = 23,940 candidate pairs.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const QByteArray bytes { char(lead), char(trail) };
            const auto text = gbk::decode(bytes);
            // Pairs that are invalid or decode to the replacement character are not defined codes
            // and are skipped.
            if (!text || *text == QChar::ReplacementCharacter)
                continue;
            ++codes;
            // value_or("?") turns a refused encoding into a mismatch, so the test fails instead of
            // reading an empty optional.
            QCOMPARE(gbk::encode(*text).value_or("?"), bytes);
        }
    }
    // The lower bound stops a decoder that rejects nearly everything from passing an almost empty
    // loop.
    QVERIFY2(codes > 21000, "GBK defines more than 21,000 two-byte codes");
}

void TestProtocol::invalidBytesAreSeen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    // What a display shows: one replacement character per byte that starts no character.
    QTest::addColumn<QString>("shown");
    const QChar bad = QChar::ReplacementCharacter;

    QTest::newRow("ASCII") << QByteArray("a|b") << true << u"a|b"_s;
    QTest::newRow("pair") << QByteArray("A\xB5\xE7") << true << u"A电"_s;
    QTest::newRow("lowest lead, lowest trail") << QByteArray("\x81\x40") << true << u"丂"_s;
    QTest::newRow("lone lead byte at the end") << QByteArray("A\xB5") << false << u"A"_s + bad;
    QTest::newRow("80 alone") << QByteArray("\x80") << false << QString(bad);
    QTest::newRow("80 between letters") << QByteArray("a\x80"
                                                      "b")
                                        << false << u"a"_s + bad + u"b"_s;
    QTest::newRow("FF alone") << QByteArray("\xFF") << false << QString(bad);
    QTest::newRow("FF after a pair") << QByteArray("\xB5\xE7\xFF") << false << u"电"_s + bad;
    QTest::newRow("A0A0") << QByteArray("\xA0\xA0") << false << QString(2, bad);
    // Only the lead byte is marked unreadable; 7F cannot be a trail byte, so it is read again as
    // its own character.
    QTest::newRow("trail 7F") << QByteArray("\x81\x7F") << false << bad + u"\x7F"_s;
    QTest::newRow("trail FF") << QByteArray("\x81\xFF") << false << QString(2, bad);
    // Here too, 39 is read again as the character "9" after the lone lead byte.
    QTest::newRow("trail below 40") << QByteArray("\x81\x39") << false << bad + u"9"_s;
}

// Fault: bytes that are no GBK character taken as text, so the PC acts on a message that
// a GBK reader would reject; or shown as some other character instead of as unreadable.
void TestProtocol::invalidBytesAreSeen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, shown);
    // Strict decode gives an empty optional for any invalid byte; decodeLossy gives the text for
    // display.
    QCOMPARE(gbk::decode(bytes).has_value(), valid);
    QCOMPARE(gbk::decodeLossy(bytes), shown);
}

void TestProtocol::unencodableTextIsRefused()
{
    // The emoji has no GBK code, so encode returns an empty optional.
    QVERIFY(!gbk::encode(u"photo-😀.jpg"));
    // The converter writes the euro sign as the single byte 80, which GBK does not have.
    QVERIFY(!gbk::encode(u"price 5€"));
    QVERIFY(!gbk::canEncode(u"한국어"));
    QVERIFY(gbk::canEncode(u"文件.txt"));
}

void TestProtocol::parseListing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sections");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QString>("identifier");

    // Sections are split on the marker text; sizes are split on ";", and the fourth section is not
    // checked by any column here.
    QTest::newRow("five sections")
        << u"/sdcard/DCIM|/sdcard/Music*目录与文件*/sdcard/a.txt|文件|/sdcard/b.jpg*目录与文件*5;7"
           u"*目录与文件*2024-05-01 09:30:00;2024-05-02 10:00:00*目录与文件*X1"_s
        << 5 << QStringList { u"/sdcard/DCIM"_s, u"/sdcard/Music"_s }
        << QStringList { u"/sdcard/a.txt"_s, u"/sdcard/b.jpg"_s } << QStringList { u"5"_s, u"7"_s } << u"X1"_s;
    // Four markers with nothing between them still make five sections: empty lists rather than
    // lists holding one empty string, plus the identifier.
    QTest::newRow("empty folder") << u"*目录与文件**目录与文件**目录与文件**目录与文件*X1"_s << 5 << QStringList()
                                  << QStringList() << QStringList() << u"X1"_s;
    // With two sections, sizes and identifier stay empty.
    QTest::newRow("two sections") << u"/a*目录与文件*/a/b"_s << 2 << QStringList { u"/a"_s }
                                  << QStringList { u"/a/b"_s } << QStringList() << QString();
}

void TestProtocol::parseListing()
{
    QFETCH(QString, text);
    const msg::DirectoryListing listing = msg::parseListing(text);
    QTEST(listing.sectionCount, "sections");
    QTEST(listing.folders, "folders");
    QTEST(listing.files, "files");
    QTEST(listing.sizes, "sizes");
    QTEST(listing.identifier, "identifier");
    // Only five-section listings are rebuilt and compared, and the result must match the input
    // text exactly.
    if (listing.sectionCount == 5)
        QCOMPARE(msg::buildListing(listing), text);
}

void TestProtocol::buildersKeepTheLayout()
{
    QCOMPARE(
        msg::localMoveRequest(u"/sdcard/a/x.jpg", u"/sdcard/b/"), u"|本机移动|/sdcard/a/x.jpg|*|/sdcard/b/x.jpg"_s);
    QCOMPARE(msg::copyToPhoneLine(100, u"/sdcard/", u"a.txt"), u"112|*|/sdcard/a.txt"_s);
    // Multiple paths are joined with CRLF.
    QCOMPARE(msg::copyToPcRequest({ u"/sdcard/a"_s, u"/sdcard/b"_s }), u"|复制到电脑|/sdcard/a\r\n/sdcard/b"_s);
    // The new folder's path ends with a slash.
    QCOMPARE(msg::newFolderRequest(u"/sdcard/", u"新"), u"|新建文件夹|/sdcard/新/"_s);
    QCOMPARE(msg::renameRequest(u"/s/a", u"/s/b"), u"|文件更名|/s/a|*|/s/b"_s);
    // The parent keeps its trailing slash, and phoneName is the part after it.
    QCOMPARE(msg::phoneParent(u"/sdcard/DCIM"), u"/sdcard/"_s);
    QCOMPARE(msg::phoneName(u"/sdcard/DCIM"), u"DCIM"_s);
}

// Builds main() on a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
