// Frames streamed to the data client: exact bytes, pacing, unreadable files, the bound on
// unsent bytes and a client that leaves half-way.
#include "LinkWithPeer.h"
#include "TestFiles.h"
#include "wire/BoundedWrite.h"
#include "wire/DataFrameSender.h"
#include "wire/Frame.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Sender final : LinkWithPeer
{
    Sender()
        : sender([this] { return link.dataClient(); })
        , sent(&sender, &DataFrameSender::fileSent)
    {
        QObject::connect(&link, &PhoneLink::dataClientEntered, &link,
            [this](const QString &address) { link.acceptPhone(link.phoneAddress(), address); });
    }

    bool connect()
    {
        if (!peer.connectData())
            return false;
        return QTest::qWaitFor([this] { return link.dataClient() != nullptr; });
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    DataFrameSender sender;
    QSignalSpy sent;
    QTemporaryDir folder;
};

} // namespace

class TestDataFrameSender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesGoOutAsExactFramesInOrder();
    void clientLeavingHalfWayEndsTheFile();
    void payloadBeyondTheUnsentBoundDropsTheClient();
};

// Fault: queued frames interleaved or reordered, a missing file sending
// nothing (the phone would take the next file for it), the whole file loaded into the
// socket at once.
void TestDataFrameSender::filesGoOutAsExactFramesInOrder()
{
    Sender s;
    QVERIFY(s.connect());
    // Large enough for many chunks; its content holds the end marker as well.
    const QByteArray big = testing::randomBytes(5 * DataFrameSender::maxPendingBytes + 12)
        + frame::endMarker.toByteArray() + testing::randomBytes(4000);
    const QString bigPath = s.writeFile(u"big.bin"_s, big);
    const QString emptyPath = s.writeFile(u"empty.txt"_s, {});
    const QString missingPath = s.folder.filePath(u"missing.txt"_s);
    const QString smallPath = s.writeFile(u"小.txt"_s, "hello");
    QVERIFY(!bigPath.isEmpty() && !emptyPath.isEmpty() && !smallPath.isEmpty());

    qint64 mostPending = 0;
    QTcpSocket *client = s.link.dataClient();
    QObject::connect(client, &QTcpSocket::bytesWritten, client,
        [&] { mostPending = std::max(mostPending, client->bytesToWrite()); });
    s.sender.sendFile(bigPath);
    s.sender.sendPayload("picture"); // must wait for the file's end marker
    for (const QString &path : { missingPath, emptyPath, smallPath })
        s.sender.sendFile(path);
    mostPending = std::max(mostPending, client->bytesToWrite());
    QVERIFY(s.sender.busy());

    const QByteArray expected
        = frame::build(big) + frame::build("picture") + frame::build({}) + frame::build({}) + frame::build("hello");
    QTRY_COMPARE(s.peer.dataReceived.size(), expected.size());
    QVERIFY(s.peer.dataReceived == expected);
    QCOMPARE(s.sent.size(), 4);
    const QList<bool> complete { true, false, true, true };
    const QStringList order { bigPath, missingPath, emptyPath, smallPath };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s.sent[i][0].toString(), order[i]);
        QCOMPARE(s.sent[i][1].toBool(), complete[i]);
    }
    QVERIFY(!s.sender.busy());
    QVERIFY2(mostPending <= DataFrameSender::maxPendingBytes + DataFrameSender::chunkSize,
        QByteArray::number(mostPending).constData());

    // No data client: nothing can go out, and the file is reported as not sent.
    s.link.acceptPhone(s.link.phoneAddress(), {});
    s.sender.sendFile(smallPath);
    QCOMPARE(s.sent.size(), 5);
    QCOMPARE(s.sent.last()[1].toBool(), false);
}

// Fault: a sender that waits forever for a client that is gone, or keeps the next file
// from going out.
void TestDataFrameSender::clientLeavingHalfWayEndsTheFile()
{
    Sender s;
    QVERIFY(s.connect());
    const QString bigPath = s.writeFile(u"big.bin"_s, testing::randomBytes(16 * DataFrameSender::maxPendingBytes));
    const QString smallPath = s.writeFile(u"small.txt"_s, "small");
    QObject::connect(s.peer.data.get(), &QTcpSocket::readyRead, s.peer.data.get(), [&s] { s.peer.data->abort(); });
    s.sender.sendFile(bigPath);
    s.sender.sendFile(smallPath);
    QTRY_COMPARE(s.sent.size(), 2);
    QCOMPARE(s.sent[0][0].toString(), bigPath);
    QCOMPARE(s.sent[0][1].toBool(), false);
    QCOMPARE(s.sent[1][1].toBool(), false);
    QVERIFY(!s.sender.busy());

    // A new client gets the next file whole.
    RawPeer again(s.portBase);
    QVERIFY(again.connectData());
    QTRY_VERIFY(s.link.dataClient());
    s.sender.sendFile(smallPath);
    QTRY_COMPARE(again.dataReceived, frame::build("small"));
}

// Fault: a sender that writes around the bound every other write keeps, so one frame
// can make us buffer any amount for a peer.
void TestDataFrameSender::payloadBeyondTheUnsentBoundDropsTheClient()
{
    Sender s;
    QVERIFY(s.connect());
    QSignalSpy left(&s.link, &PhoneLink::dataClientLeft);
    s.sender.sendPayload(testing::randomBytes(boundedWrite::maxUnsentBytes + 4));
    QTRY_COMPARE(left.size(), 1);
    QVERIFY(s.peer.dataReceived.size() < boundedWrite::maxUnsentBytes);
}

QTEST_GUILESS_MAIN(TestDataFrameSender)
#include "tst_data_frame_sender.moc"
