// Files streamed to the phone's data client as frames: exact bytes, pacing, unreadable
// files and a client that leaves half-way.
#include "LinkWithPeer.h"
#include "link/FileFrameSender.h"
#include "link/Frame.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Sender final : LinkWithPeer
{
    Sender()
        : sender(link)
        , sent(&sender, &FileFrameSender::fileSent)
    {
        QObject::connect(&link, &PhoneLink::dataClientEntered, &link,
            [this](const QString &address) { state.phoneDataAddress = address; });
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

    FileFrameSender sender;
    QSignalSpy sent;
    QTemporaryDir folder;
};

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}
} // namespace

class TestFileFrameSender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesGoOutAsExactFramesInOrder();
    void clientLeavingHalfWayEndsTheFile();
};

// Fault: frames of queued files interleaved or reordered, a missing file sending
// nothing (the phone would take the next file for it), the whole file loaded into the
// socket at once.
void TestFileFrameSender::filesGoOutAsExactFramesInOrder()
{
    Sender s;
    QVERIFY(s.connect());
    // Large enough for many chunks; its content holds the end marker as well.
    const QByteArray big
        = randomBytes(5 * FileFrameSender::maxPendingBytes + 12) + frame::endMarker.toByteArray() + randomBytes(4000);
    const QString bigPath = s.writeFile(u"big.bin"_s, big);
    const QString emptyPath = s.writeFile(u"empty.txt"_s, {});
    const QString missingPath = s.folder.filePath(u"missing.txt"_s);
    const QString smallPath = s.writeFile(u"小.txt"_s, "hello");
    QVERIFY(!bigPath.isEmpty() && !emptyPath.isEmpty() && !smallPath.isEmpty());

    qint64 mostPending = 0;
    QTcpSocket *client = s.link.dataClient();
    QObject::connect(client, &QTcpSocket::bytesWritten, client,
        [&] { mostPending = std::max(mostPending, client->bytesToWrite()); });
    for (const QString &path : { bigPath, missingPath, emptyPath, smallPath })
        s.sender.send(path);
    mostPending = std::max(mostPending, client->bytesToWrite());
    QVERIFY(s.sender.busy());

    const QByteArray expected = frame::build(big) + frame::build({}) + frame::build({}) + frame::build("hello");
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
    QVERIFY2(mostPending <= FileFrameSender::maxPendingBytes + FileFrameSender::chunkSize,
        QByteArray::number(mostPending).constData());

    // No data client: nothing can go out, and the file is reported as not sent.
    s.state.phoneDataAddress.clear();
    s.sender.send(smallPath);
    QCOMPARE(s.sent.size(), 5);
    QCOMPARE(s.sent.last()[1].toBool(), false);
}

// Fault: a sender that waits forever for a client that is gone, or keeps the next file
// from going out.
void TestFileFrameSender::clientLeavingHalfWayEndsTheFile()
{
    Sender s;
    QVERIFY(s.connect());
    const QString bigPath = s.writeFile(u"big.bin"_s, randomBytes(16 * FileFrameSender::maxPendingBytes));
    const QString smallPath = s.writeFile(u"small.txt"_s, "small");
    QObject::connect(s.peer.data.get(), &QTcpSocket::readyRead, s.peer.data.get(), [&s] { s.peer.data->abort(); });
    s.sender.send(bigPath);
    s.sender.send(smallPath);
    QTRY_COMPARE(s.sent.size(), 2);
    QCOMPARE(s.sent[0][0].toString(), bigPath);
    QCOMPARE(s.sent[0][1].toBool(), false);
    QCOMPARE(s.sent[1][1].toBool(), false);
    QVERIFY(!s.sender.busy());

    // A new client gets the next file whole.
    RawPeer again(s.portBase);
    QVERIFY(again.connectData());
    QTRY_VERIFY(s.link.dataClient());
    s.sender.send(smallPath);
    QTRY_COMPARE(again.dataReceived, frame::build("small"));
}

QTEST_GUILESS_MAIN(TestFileFrameSender)
#include "tst_file_frame_sender.moc"
