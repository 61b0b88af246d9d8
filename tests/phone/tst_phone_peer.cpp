// The phone peer driven as the PC drives it: raw sockets on loopback, exact bytes.
#include "PeerLog.h"
#include "PhonePeer.h"
#include "PhoneStorage.h"
#include "TestFiles.h"
#include "TestPorts.h"

#include "protocol/Messages.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 10000;
// Long enough for bytes sent on one channel to have reached the peer before the test goes
// on with the other.
constexpr int quietMs = 300;

// File content that holds the end marker, so a reader that cuts at the marker fails.
QByteArray markerContent()
{
    return "head" + frame::endMarker.toByteArray() + "middle" + frame::endMarker.toByteArray() + "tail";
}

// The PC's side: the search port, the two listening channels, bytes as they arrive.
class FakePc final : public QObject
{
public:
    explicit FakePc(quint16 base)
        : m_base(base)
    {
        m_ready = m_search.bind(QHostAddress::LocalHost, base)
            && m_commandServer.listen(QHostAddress::LocalHost, base + 1)
            && m_dataServer.listen(QHostAddress::LocalHost, base + 2);
        connect(&m_search, &QUdpSocket::readyRead, this, [this] {
            while (m_search.hasPendingDatagrams())
                searches.append(m_search.receiveDatagram().data());
        });
        connect(&m_commandServer, &QTcpServer::newConnection, this, [this] {
            command = m_commandServer.nextPendingConnection();
            connect(command, &QTcpSocket::readyRead, this, [this, s = command] { commandBytes += s->readAll(); });
        });
        connect(&m_dataServer, &QTcpServer::newConnection, this, [this] {
            data = m_dataServer.nextPendingConnection();
            connect(data, &QTcpSocket::readyRead, this, [this, s = data] { dataBytes += s->readAll(); });
        });
    }

    bool ready() const { return m_ready; }

    void announce(QStringView text)
    {
        m_search.writeDatagram(gbk::encodeLossy(text), QHostAddress::LocalHost, m_base + 3);
    }
    void send(const QString &text) { command->write(testing::commandFrame(text)); }
    void sendData(const QByteArray &bytes) { data->write(bytes); }

    // The next command frame (or frames that came together), as bytes.
    QByteArray takeCommand()
    {
        // A miss shows in the comparison that follows.
        (void)QTest::qWaitFor([this] { return commandBytes.endsWith(frame::endMarker); }, waitMs);
        return std::exchange(commandBytes, {});
    }
    // The next `size` bytes of the data channel.
    QByteArray takeData(qsizetype size)
    {
        // A miss shows in the comparison that follows.
        (void)QTest::qWaitFor([&] { return dataBytes.size() >= size; }, waitMs);
        const QByteArray taken = dataBytes.first(std::min(size, dataBytes.size()));
        dataBytes.remove(0, taken.size());
        return taken;
    }
    // Asks for the listing above the storage, whose answer is known, and waits for it:
    // once it has come, the peer has handled all it was sent before. The answer is taken
    // off commandBytes; what came before it stays.
    bool roundTrip()
    {
        send(msg::expandDirRequest(u"/"));
        const QByteArray answer = testing::commandFrame(u"/sdcard*目录与文件**目录与文件**目录与文件**目录与文件*T1");
        if (!QTest::qWaitFor([&] { return commandBytes.endsWith(answer); }, waitMs))
            return false;
        commandBytes.chop(answer.size());
        return true;
    }
    // For pictures, whose length is not known in advance.
    QByteArray takeDataFrame()
    {
        // A miss shows in the comparison that follows.
        (void)QTest::qWaitFor([this] { return dataBytes.endsWith(frame::endMarker); }, waitMs);
        return std::exchange(dataBytes, {});
    }

    QList<QByteArray> searches;
    QPointer<QTcpSocket> command;
    QPointer<QTcpSocket> data;
    QByteArray commandBytes;
    QByteArray dataBytes;

private:
    quint16 m_base;
    bool m_ready = false;
    QUdpSocket m_search;
    QTcpServer m_commandServer;
    QTcpServer m_dataServer;
};

} // namespace

class TestPhonePeer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void discoveryAndReconnect();
    void listing_data();
    void listing();
    void uploadTwoFiles();
    void uploadOddFrames_data();
    void uploadOddFrames();
    void reannouncementKeepsThePosition();
    void droppedUploadLeavesNothing();
    void copyDownload();
    void cutDownload();
    void thumbnails();
    void lateAnswersKeepTheirOrder();
    void continueBeforeDone();
    void reconnectAtOnce();
    void fileOperations_data();
    void fileOperations();
    void escapesAreRefused_data();
    void escapesAreRefused();
    void textsBothWays();
    void nonsenseIsRefused_data();
    void nonsenseIsRefused();
    void terminalSafe_data();
    void terminalSafe();
    void textsPrintedWithTerminalLineEnds_data();
    void textsPrintedWithTerminalLineEnds();
    void namesLeftOutSayWhy_data();
    void namesLeftOutSayWhy();
    void loggedPathsAreTerminalSafe();

private:
    void connectPeer();
    QString local(const QString &relative) const { return m_root->filePath(relative); }
    void writeFile(const QString &relative, const QByteArray &content);
    QByteArray readFile(const QString &relative) const;
    QStringList entries(const QString &relative = u"."_s) const;

    quint16 m_base = 0;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_outside;
    std::unique_ptr<FakePc> m_pc;
    std::unique_ptr<PhonePeer> m_peer;
    std::unique_ptr<QSignalSpy> m_refused;
};

void TestPhonePeer::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_outside->isValid());
    m_base = testing::freePortBase();
    m_pc = std::make_unique<FakePc>(m_base);
    QVERIFY(m_pc->ready());

    NetworkConfig network;
    network.portBase = m_base;
    network.listenAddress = QHostAddress(QHostAddress::LocalHost);
    network.targetAddress = QHostAddress(QHostAddress::LocalHost);
    m_peer = std::make_unique<PhonePeer>(m_root->path(), u"T1"_s, network);
    m_refused = std::make_unique<QSignalSpy>(m_peer.get(), &PhonePeer::requestRefused);
    QString error;
    QVERIFY2(m_peer->start(&error), qPrintable(error));
    connectPeer();
}

void TestPhonePeer::cleanup()
{
    m_refused.reset();
    m_peer.reset();
    m_pc.reset();
    m_outside.reset();
    m_root.reset();
}

// Search until announced, then both channels to the announced address.
void TestPhonePeer::connectPeer()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_pc->searches.isEmpty(), waitMs);
    QCOMPARE(m_pc->searches.last(), gbk::encodeLossy(u"寻找电脑端|"));
    m_pc->searches.clear();
    m_pc->announce(u"电脑端|127.0.0.1");
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->isConnected(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_pc->command && m_pc->data, waitMs);
}

void TestPhonePeer::writeFile(const QString &relative, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(local(relative)).path());
    QFile file(local(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray TestPhonePeer::readFile(const QString &relative) const
{
    QFile file(local(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList TestPhonePeer::entries(const QString &relative) const
{
    return QDir(local(relative))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Catches: no search after the PC drops the link, an unrelated datagram taken as an
// announcement, the phone port not accepting.
void TestPhonePeer::discoveryAndReconnect()
{
    QTcpSocket phonePort;
    phonePort.connectToHost(QHostAddress::LocalHost, m_base + 4);
    QVERIFY(phonePort.waitForConnected(waitMs));

    QSignalSpy disconnected(m_peer.get(), &PhonePeer::disconnected);
    m_pc->command->close();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pc->searches.isEmpty(), waitMs);

    m_pc->announce(u"寻找电脑端|");
    QTRY_VERIFY_WITH_TIMEOUT(!m_refused->isEmpty(), waitMs);
    QVERIFY(!m_peer->isConnected());

    m_pc->command.clear();
    m_pc->data.clear();
    connectPeer();
    m_pc->send(u"|展开目录|/sdcard/"_s);
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"*目录与文件**目录与文件**目录与文件**目录与文件*T1"));
}

void TestPhonePeer::listing_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");

    const QString time = u"2024-05-01 09:30:00"_s;
    const QString sep = u"*目录与文件*"_s;
    QTest::newRow("storage root") << u"/sdcard/"_s
                                  << u"/sdcard/DCIM|/sdcard/music"_s + sep
            + u"/sdcard/.hidden|文件|/sdcard/A.jpg|文件|/sdcard/b.txt"_s + sep + u"3;0;5"_s + sep + time + u";"_s + time
            + u";"_s + time + sep + u"T1"_s
                                  << false;
    QTest::newRow("sub-folder without slash, link inside kept") << u"/sdcard/DCIM"_s
                                                                << sep
            + u"/sdcard/DCIM/内部|文件|/sdcard/DCIM/名字.txt"_s + sep + u"5;2"_s + sep + time + u";"_s + time + sep
            + u"T1"_s << false;
    QTest::newRow("empty folder") << u"/sdcard/music/"_s << sep + sep + sep + sep + u"T1"_s << false;
    QTest::newRow("missing folder") << u"/sdcard/nope/"_s << sep + sep + sep + sep + u"T1"_s << true;
    QTest::newRow("above the storage") << u"/"_s << u"/sdcard"_s + sep + sep + sep + sep + u"T1"_s << false;
    QTest::newRow("dot-dot") << u"/sdcard/../"_s << sep + sep + sep + sep + u"T1"_s << true;
    QTest::newRow("other root") << u"/etc/"_s << sep + sep + sep + sep + u"T1"_s << true;
    QTest::newRow("link out") << u"/sdcard/out/"_s << sep + sep + sep + sep + u"T1"_s << true;
}

// Catches: wrong sections or separators, sizes or times out of order with the files,
// links out or unsendable names listed, a refused folder answered with nothing.
void TestPhonePeer::listing()
{
    QFETCH(QString, request);
    QFETCH(QString, expected);
    QFETCH(bool, refused);

    QDir().mkpath(local(u"DCIM"_s));
    QDir().mkpath(local(u"music"_s));
    writeFile(u"b.txt"_s, "hello");
    writeFile(u"A.jpg"_s, {});
    writeFile(u".hidden"_s, "abc");
    writeFile(u"DCIM/名字.txt"_s, "ab");
    writeFile(u"bad|name"_s, "x");
    QVERIFY(QFile::link(m_outside->path(), local(u"out"_s)));
    QVERIFY(QFile::link(local(u"b.txt"_s), local(u"DCIM/内部"_s)));
    const QDateTime time(QDate(2024, 5, 1), QTime(9, 30));
    for (const QString &name : { u"b.txt"_s, u"A.jpg"_s, u".hidden"_s, u"DCIM/名字.txt"_s }) {
        QFile file(local(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    m_pc->send(msg::expandDir + request);
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(expected));
    QCOMPARE(!m_refused->isEmpty(), refused);
}

// Catches: a frame cut at file bytes equal to the end marker, data that came before its
// announcement lost, answers out of order, a partial file under the target name.
void TestPhonePeer::uploadTwoFiles()
{
    const QByteArray first = markerContent();
    const QByteArray second = testing::randomBytes(3 << 20);
    writeFile(u"DCIM/second.bin"_s, "old content");

    // The PC sends the first file right behind the announcement; here it even comes first.
    m_pc->sendData(frame::build(first));
    QTest::qWait(quietMs);
    m_pc->send(msg::copyToPhone + QString::number(first.size() + 12) + u"|*|/sdcard/DCIM/first.bin\r\n"_s
        + QString::number(second.size() + 12) + u"|*|/sdcard/DCIM/second.bin"_s);
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|请继续发送|"));
    QCOMPARE(readFile(u"DCIM/first.bin"_s), first);

    const QByteArray secondFrame = frame::build(second);
    m_pc->sendData(secondFrame.first(secondFrame.size() / 2));
    QVERIFY(m_pc->roundTrip());
    QCOMPARE(readFile(u"DCIM/second.bin"_s), QByteArray("old content"));
    QVERIFY(m_pc->commandBytes.isEmpty());
    m_pc->sendData(secondFrame.sliced(secondFrame.size() / 2));
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|文件接收完毕|"));
    QCOMPARE(readFile(u"DCIM/second.bin"_s), second);
    QCOMPARE(entries(u"DCIM"_s), (QStringList { u"first.bin"_s, u"second.bin"_s }));
    QVERIFY(m_refused->isEmpty());
}

void TestPhonePeer::uploadOddFrames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("stored"); // relative path that must hold the content, or empty

    // The PC sends a file it can no longer read as an empty frame.
    QTest::newRow("empty frame for an announced file")
        << u"/sdcard/gone.txt"_s << qint64(112) << frame::build({}) << u"gone.txt"_s;
    QTest::newRow("file shorter than announced")
        << u"/sdcard/short.txt"_s << qint64(112) << frame::build("abc") << u"short.txt"_s;
    QTest::newRow("zero-byte file") << u"/sdcard/zero.txt"_s << qint64(12) << frame::build({}) << u"zero.txt"_s;
    QTest::newRow("folder missing") << u"/sdcard/nowhere/a.txt"_s << qint64(17) << frame::build("hello") << QString();
    QTest::newRow("target is a folder") << u"/sdcard/DCIM"_s << qint64(17) << frame::build("hello") << QString();
    QTest::newRow("wrong end marker") << u"/sdcard/a.txt"_s << qint64(17)
                                      << QByteArray("\x01\x01\x01\x01hello\x02\x02\x02\x02\x03\x03\x03\x04")
                                      << QString();
}

// Catches: a frame that never becomes a file stalling the upload, a refused or broken
// frame stored anyway.
void TestPhonePeer::uploadOddFrames()
{
    QFETCH(QString, path);
    QFETCH(qint64, announced);
    QFETCH(QByteArray, sent);
    QFETCH(QString, stored);

    QDir().mkpath(local(u"DCIM"_s));
    m_pc->send(msg::copyToPhone + QString::number(announced) + msg::pairSeparator + path);
    m_pc->sendData(sent);
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|文件接收完毕|"));
    if (stored.isEmpty()) {
        QCOMPARE(entries(), QStringList { u"DCIM"_s });
        QVERIFY(entries(u"DCIM"_s).isEmpty());
        QVERIFY(!m_refused->isEmpty());
    } else {
        QCOMPARE(readFile(stored), sent.sliced(4, sent.size() - 12));
    }
}

// A second paste while an upload runs only re-announces; the PC then sends the next
// file of the new list. Catches: the new list taken from its start, or its lengths ignored.
void TestPhonePeer::reannouncementKeepsThePosition()
{
    auto line = [](const QByteArray &content, const QString &name) -> QString {
        return QString::number(content.size() + 12) + u"|*|/sdcard/"_s + name;
    };
    m_pc->send(msg::copyToPhone + line("1", u"a"_s) + u"\r\n"_s + line("22", u"b"_s) + u"\r\n"_s + line("333", u"c"_s));
    m_pc->sendData(frame::build("1"));
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|请继续发送|"));
    m_pc->sendData(frame::build("22"));
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|请继续发送|"));

    const QByteArray third = markerContent();
    m_pc->send(msg::copyToPhone + line("x", u"x"_s) + u"\r\n"_s + line("y", u"y"_s) + u"\r\n"_s + line(third, u"z"_s));
    m_pc->sendData(frame::build(third));
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|文件接收完毕|"));
    QCOMPARE(entries(), (QStringList { u"a"_s, u"b"_s, u"z"_s }));
    QCOMPARE(readFile(u"z"_s), third);
}

// Catches: a temporary or partial file left behind when the link drops mid-file.
void TestPhonePeer::droppedUploadLeavesNothing()
{
    writeFile(u"keep.bin"_s, "keep me");
    const QByteArray frameBytes = frame::build(testing::randomBytes(1 << 20));
    m_pc->send(msg::copyToPhone + QString::number(frameBytes.size()) + u"|*|/sdcard/keep.bin"_s);
    m_pc->sendData(frameBytes.first(frameBytes.size() / 2));
    QTest::qWait(quietMs);
    QSignalSpy disconnected(m_peer.get(), &PhonePeer::disconnected);
    m_pc->data->close();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, waitMs);
    QCOMPARE(entries(), QStringList { u"keep.bin"_s });
    QCOMPARE(readFile(u"keep.bin"_s), QByteArray("keep me"));
}

// Catches: the second file sent before it is asked for, a large file truncated or
// reordered by streaming, a refused path skipped (the PC pairs frames by position).
void TestPhonePeer::copyDownload()
{
    const QByteArray big = testing::randomBytes(5 << 20);
    const QByteArray marked = markerContent();
    writeFile(u"DCIM/big.bin"_s, big);
    writeFile(u"marked.bin"_s, marked);

    m_pc->send(u"|复制到电脑|/sdcard/DCIM/big.bin\r\n/sdcard/../etc/passwd\r\n/sdcard/marked.bin"_s);
    QCOMPARE(m_pc->takeData(big.size() + 12), frame::build(big));
    QVERIFY(m_pc->roundTrip());
    QVERIFY(m_pc->dataBytes.isEmpty());

    m_pc->send(u"|请继续发送|"_s);
    QCOMPARE(m_pc->takeData(12), frame::build({}));
    QVERIFY(!m_refused->isEmpty());
    m_pc->send(u"|请继续发送|"_s);
    QCOMPARE(m_pc->takeData(marked.size() + 12), frame::build(marked));

    m_pc->send(u"|请继续发送|"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_refused->size(), 2, waitMs);
    QVERIFY(m_pc->dataBytes.isEmpty());
    QCOMPARE(readFile(u"DCIM/big.bin"_s), big);
}

// Catches: a cut file removed before the PC moved on, or never removed.
void TestPhonePeer::cutDownload()
{
    writeFile(u"a.txt"_s, "first");
    writeFile(u"DCIM/b.txt"_s, markerContent());

    m_pc->send(u"|剪切到电脑|/sdcard/a.txt"_s);
    QCOMPARE(m_pc->takeData(5 + 12), frame::build("first"));
    QVERIFY(QFile::exists(local(u"a.txt"_s)));

    m_pc->send(u"|剪切到电脑|/sdcard/DCIM/b.txt"_s);
    QCOMPARE(m_pc->takeData(markerContent().size() + 12), frame::build(markerContent()));
    QVERIFY(!QFile::exists(local(u"a.txt"_s)));
    QVERIFY(QFile::exists(local(u"DCIM/b.txt"_s)));

    m_pc->send(u"|剪切完毕|"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(local(u"DCIM/b.txt"_s)), waitMs);
    QVERIFY(m_pc->commandBytes.isEmpty());
    QVERIFY(m_refused->isEmpty());
}

// Catches: pictures not shrunk to the preview size or distorted, a non-picture or a
// broken picture answered with anything but 05 05 05 05, the next one sent unasked.
void TestPhonePeer::thumbnails()
{
    QImage wide(640, 480, QImage::Format_ARGB32);
    wide.fill(Qt::transparent);
    QVERIFY(wide.save(local(u"wide.png"_s)));
    QImage tall(100, 400, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QVERIFY(tall.save(local(u"tall.jpg"_s), "JPEG"));
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QVERIFY(small.save(local(u"small.bmp"_s)));
    writeFile(u"broken.jpg"_s, "\xff\xd8 not really a picture");
    writeFile(u"notes.txt"_s, "text");

    m_pc->send(u"|缩略图|/sdcard/wide.png\r\n非图片\r\n/sdcard/tall.jpg\r\n/sdcard/broken.jpg\r\n"
               "/sdcard/small.bmp\r\n/sdcard/../wide.png"_s);
    const QSize expectedSizes[] = { { 160, 120 }, {}, { 30, 120 }, {}, { 20, 10 }, {} };
    for (int i = 0; i < int(std::size(expectedSizes)); ++i) {
        if (i > 0) {
            QVERIFY(m_pc->roundTrip());
            QVERIFY(m_pc->dataBytes.isEmpty());
            m_pc->send(u"|请继续发送|"_s);
        }
        const QByteArray picture = m_pc->takeDataFrame();
        QVERIFY(picture.startsWith(frame::startMarker));
        const QByteArray payload = picture.sliced(4, picture.size() - 12);
        if (!expectedSizes[i].isValid()) {
            QCOMPARE(payload, QByteArray("\x05\x05\x05\x05"));
            continue;
        }
        const QImage decoded = QImage::fromData(payload, "JPEG");
        QCOMPARE(decoded.size(), expectedSizes[i]);
        if (i == 0) // transparent parts on white, not black
            QVERIFY(qGray(decoded.pixel(80, 60)) > 240);
    }
    QCOMPARE(m_refused->size(), 1);
}

// A slow phone. Catches: an answer held for less overtaking one held for longer, a frame
// sent ahead of the answer before it, a hold that lets anything out before its time.
void TestPhonePeer::lateAnswersKeepTheirOrder()
{
    writeFile(u"DCIM/a.bin"_s, markerContent());
    QList<int> delays { 1000, 0, 0, 0 };
    m_peer->setAnswerDelay([&delays](PhonePeer::Sent) { return delays.isEmpty() ? 0 : delays.takeFirst(); });
    QSignalSpy sent(m_peer.get(), &PhonePeer::sent);

    m_pc->send(msg::expandDirRequest(u"/sdcard/"));
    m_pc->send(msg::expandDirRequest(u"/sdcard/DCIM/"));
    m_pc->send(msg::copyToPcRequest({ u"/sdcard/DCIM/a.bin"_s }));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->heldBack(), 3, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, waitMs);
    QCOMPARE(m_peer->heldBack(), 0);
    const QList<PhonePeer::Sent> order { sent.at(0).at(0).value<PhonePeer::Sent>(),
        sent.at(1).at(0).value<PhonePeer::Sent>(), sent.at(2).at(0).value<PhonePeer::Sent>() };
    QCOMPARE(order, (QList { PhonePeer::Sent::listing, PhonePeer::Sent::listing, PhonePeer::Sent::fileFrame }));
    const auto listingFrame = [this](const QString &folder) {
        msg::DirectoryListing listing = m_peer->storage().list(folder).listing;
        listing.identifier = u"T1"_s;
        return testing::commandFrame(msg::buildListing(listing));
    };
    QCOMPARE(m_pc->takeCommand(), listingFrame(u"/sdcard/"_s) + listingFrame(u"/sdcard/DCIM/"_s));
    QCOMPARE(m_pc->takeData(markerContent().size() + 12), frame::build(markerContent()));

    // Busy elsewhere: nothing goes until the hold is over, then in order.
    m_peer->holdBack(1000);
    m_pc->send(msg::expandDirRequest(u"/sdcard/"));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->heldBack(), 1, waitMs);
    QVERIFY(m_pc->commandBytes.isEmpty());
    QCOMPARE(m_pc->takeCommand(), listingFrame(u"/sdcard/"_s));
    QVERIFY(m_refused->isEmpty());
}

// Catches: the extra "|请继续发送|" sent for a file that does not end the upload, or instead of
// the closing answer.
void TestPhonePeer::continueBeforeDone()
{
    m_peer->setContinueBeforeDone(true);
    m_pc->send(msg::copyToPhone + u"13|*|/sdcard/a\r\n14|*|/sdcard/b"_s);
    m_pc->sendData(frame::build("1"));
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|请继续发送|"));
    m_pc->sendData(frame::build("22"));
    QCOMPARE(m_pc->takeCommand(), testing::commandFrames({ u"|请继续发送|"_s, u"|文件接收完毕|"_s }));
    QCOMPARE(readFile(u"b"_s), QByteArray("22"));
}

// Catches: a reconnect that searches first instead of connecting at once, or that sends
// the new link what was held for the old one.
void TestPhonePeer::reconnectAtOnce()
{
    const QPointer<QTcpSocket> oldCommand = m_pc->command;
    const QPointer<QTcpSocket> oldData = m_pc->data;
    m_peer->setAnswerDelay([](PhonePeer::Sent) { return 60 * 1000; });
    m_pc->send(msg::expandDirRequest(u"/sdcard/"));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->heldBack(), 1, waitMs);

    QSignalSpy disconnected(m_peer.get(), &PhonePeer::disconnected);
    QSignalSpy connected(m_peer.get(), &PhonePeer::connected);
    m_peer->reconnect();
    QCOMPARE(disconnected.size(), 1);
    QCOMPARE(m_peer->heldBack(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_pc->command != oldCommand && m_pc->data != oldData, waitMs);
    QVERIFY(m_pc->searches.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(oldCommand->state(), QAbstractSocket::UnconnectedState, waitMs);

    m_peer->setAnswerDelay({});
    QVERIFY(m_pc->roundTrip());
    QVERIFY(m_pc->commandBytes.isEmpty());
}

void TestPhonePeer::fileOperations_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer"); // empty: none is sent
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("refused");

    QTest::newRow("delete files") << u"|删除手机文件|/sdcard/a.txt\r\n/sdcard/DCIM/b.txt"_s << u"|删除文件成功|"_s
                                  << QStringList { u"DCIM"_s } << QStringList { u"a.txt"_s, u"DCIM/b.txt"_s } << false;
    QTest::newRow("delete a folder with contents") << u"|删除手机目录|/sdcard/DCIM/"_s << u"|删除目录成功|"_s
                                                   << QStringList { u"a.txt"_s } << QStringList { u"DCIM"_s } << false;
    QTest::newRow("new folder") << u"|新建文件夹|/sdcard/DCIM/新文件夹/"_s << u"|新建文件夹成功|"_s
                                << QStringList { u"DCIM/新文件夹"_s, u"DCIM/b.txt"_s } << QStringList {} << false;
    QTest::newRow("move") << u"|本机移动|/sdcard/a.txt|*|/sdcard/DCIM/a.txt"_s << u"|本机移动成功|"_s
                          << QStringList { u"DCIM/a.txt"_s, u"DCIM/b.txt"_s } << QStringList { u"a.txt"_s } << false;
    QTest::newRow("rename") << u"|文件更名|/sdcard/a.txt|*|/sdcard/重命名.txt"_s << QString()
                            << QStringList { u"重命名.txt"_s } << QStringList { u"a.txt"_s } << false;
    QTest::newRow("move onto an existing file keeps both")
        << u"|本机移动|/sdcard/a.txt|*|/sdcard/DCIM/b.txt"_s << u"|本机移动成功|"_s
        << QStringList { u"a.txt"_s, u"DCIM/b.txt"_s } << QStringList {} << true;
    QTest::newRow("the storage itself is not deleted")
        << u"|删除手机目录|/sdcard/"_s << u"|删除目录成功|"_s << QStringList { u"a.txt"_s, u"DCIM/b.txt"_s }
        << QStringList {} << true;
    QTest::newRow("a folder is not deleted as a file") << u"|删除手机文件|/sdcard/DCIM"_s << u"|删除文件成功|"_s
                                                       << QStringList { u"DCIM/b.txt"_s } << QStringList {} << true;
    QTest::newRow("missing file") << u"|删除手机文件|/sdcard/nope.txt"_s << u"|删除文件成功|"_s
                                  << QStringList { u"a.txt"_s } << QStringList {} << true;
}

// Catches: the wrong answer (or an answer to a rename, which has none), an operation
// done partly or on the wrong path, a failure not reported.
void TestPhonePeer::fileOperations()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(bool, refused);

    writeFile(u"a.txt"_s, "aaa");
    writeFile(u"DCIM/b.txt"_s, "bbb");

    m_pc->send(request);
    if (answer.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(local(present.first())), waitMs);
        QVERIFY(m_pc->roundTrip());
        QVERIFY(m_pc->commandBytes.isEmpty());
    } else {
        QCOMPARE(m_pc->takeCommand(), testing::commandFrame(answer));
    }
    for (const QString &path : std::as_const(present))
        QVERIFY2(QFileInfo::exists(local(path)), qPrintable(path));
    for (const QString &path : std::as_const(absent))
        QVERIFY2(!QFileInfo::exists(local(path)), qPrintable(path));
    if (QFileInfo::exists(local(u"DCIM/b.txt"_s)))
        QCOMPARE(readFile(u"DCIM/b.txt"_s), QByteArray("bbb"));
    QCOMPARE(!m_refused->isEmpty(), refused);
}

void TestPhonePeer::escapesAreRefused_data()
{
    QTest::addColumn<QString>("request"); // %OUT% is the outside folder, %NAME% its name
    QTest::addColumn<QByteArray>("upload");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("dataFrame");

    QTest::newRow("delete via dot-dot") << u"|删除手机文件|/sdcard/../%NAME%/secret.txt"_s << QByteArray()
                                        << u"|删除文件成功|"_s << QByteArray();
    QTest::newRow("delete an absolute path")
        << u"|删除手机文件|%OUT%/secret.txt"_s << QByteArray() << u"|删除文件成功|"_s << QByteArray();
    QTest::newRow("delete through a link")
        << u"|删除手机文件|/sdcard/out/secret.txt"_s << QByteArray() << u"|删除文件成功|"_s << QByteArray();
    QTest::newRow("delete the linked folder")
        << u"|删除手机目录|/sdcard/out/"_s << QByteArray() << u"|删除目录成功|"_s << QByteArray();
    QTest::newRow("new folder through a link")
        << u"|新建文件夹|/sdcard/out/new/"_s << QByteArray() << u"|新建文件夹成功|"_s << QByteArray();
    QTest::newRow("move out") << u"|本机移动|/sdcard/a.txt|*|/sdcard/out/a.txt"_s << QByteArray() << u"|本机移动成功|"_s
                              << QByteArray();
    QTest::newRow("move in from outside")
        << u"|本机移动|/sdcard/out/secret.txt|*|/sdcard/s.txt"_s << QByteArray() << u"|本机移动成功|"_s << QByteArray();
    QTest::newRow("upload through a dangling link")
        << u"|复制到手机|17|*|/sdcard/dangling"_s << frame::build("hello") << u"|文件接收完毕|"_s << QByteArray();
    QTest::newRow("upload via dot-dot") << u"|复制到手机|17|*|/sdcard/../%NAME%/up.txt"_s << frame::build("hello")
                                        << u"|文件接收完毕|"_s << QByteArray();
    QTest::newRow("download through a link")
        << u"|复制到电脑|/sdcard/out/secret.txt"_s << QByteArray() << QString() << frame::build({});
    QTest::newRow("cut an absolute path")
        << u"|剪切到电脑|%OUT%/secret.txt"_s << QByteArray() << QString() << frame::build({});
}

// Catches: any request reaching a file outside the served folder.
void TestPhonePeer::escapesAreRefused()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, upload);
    QFETCH(QString, answer);
    QFETCH(QByteArray, dataFrame);

    // The outside folder sits beside the root, so "/sdcard/../NAME" would reach it.
    const QString outside = QFileInfo(m_root->path()).dir().filePath(u"outside-"_s + QString::number(m_base));
    QVERIFY(QDir().mkpath(outside));
    auto removeOutside = qScopeGuard([outside] { QDir(outside).removeRecursively(); });
    QFile secret(outside + u"/secret.txt"_s);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    writeFile(u"a.txt"_s, "aaa");
    QVERIFY(QFile::link(outside, local(u"out"_s)));
    QVERIFY(QFile::link(outside + u"/created-through-link"_s, local(u"dangling"_s)));

    request.replace(u"%OUT%"_s, outside).replace(u"%NAME%"_s, QFileInfo(outside).fileName());
    m_pc->send(request);
    if (!upload.isEmpty())
        m_pc->sendData(upload);
    if (!answer.isEmpty())
        QCOMPARE(m_pc->takeCommand(), testing::commandFrame(answer));
    if (!dataFrame.isEmpty())
        QCOMPARE(m_pc->takeData(dataFrame.size()), dataFrame);

    QTRY_VERIFY_WITH_TIMEOUT(!m_refused->isEmpty(), waitMs);
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"secret.txt"_s });
    QVERIFY(secret.open(QIODevice::ReadOnly));
    QCOMPARE(secret.readAll(), QByteArray("secret"));
    QCOMPARE(readFile(u"a.txt"_s), QByteArray("aaa"));
    QVERIFY(QFileInfo(local(u"out"_s)).isSymLink());
}

// Catches: a GBK trail byte 0x7C taken as a separator, a text altered on its way out,
// a text with no GBK form sent anyway.
void TestPhonePeer::textsBothWays()
{
    QSignalSpy received(m_peer.get(), &PhonePeer::textReceived);
    m_pc->send(u"|收发文本|珅|你好"_s);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, waitMs);
    QCOMPARE(received.first().first().toString(), u"珅|你好"_s);

    QVERIFY(m_peer->sendText(u"珅 ok"_s));
    QCOMPARE(m_pc->takeCommand(),
        QByteArray("\x01\x01\x01\x01|\xca\xd5\xb7\xa2\xce\xc4\xb1\xbe|\xab\x7c ok"
                   "\x02\x02\x02\x02\x03\x03\x03\x03"));
    QVERIFY(!m_peer->sendText(u"smile \U0001F600"_s));
    QVERIFY(m_pc->roundTrip());
    QVERIFY(m_pc->commandBytes.isEmpty());
}

void TestPhonePeer::nonsenseIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("unknown token") << testing::commandFrame(u"|胡说八道|/sdcard/");
    QTest::newRow("token not first") << testing::commandFrame(u"x|展开目录|/sdcard/");
    QTest::newRow("not GBK") << frame::build("|\x81");
    QTest::newRow("no start marker") << "XXXX" + gbk::encodeLossy(u"|断开连接|") + frame::endMarker.toByteArray();
    QTest::newRow("upload length not a number") << testing::commandFrame(u"|复制到手机|abc|*|/sdcard/x.txt");
    QTest::newRow("upload length below the frame overhead") << testing::commandFrame(u"|复制到手机|11|*|/sdcard/x.txt");
    QTest::newRow("continue with nothing to send") << testing::commandFrame(u"|请继续发送|");
    QTest::newRow("move without a pair") << testing::commandFrame(u"|文件更名|/sdcard/a.txt");
}

// Catches: nonsense tolerated silently, or the peer left out of step by it.
void TestPhonePeer::nonsenseIsRefused()
{
    QFETCH(QByteArray, bytes);

    m_pc->command->write(bytes);
    QTRY_VERIFY_WITH_TIMEOUT(!m_refused->isEmpty(), waitMs);
    m_pc->send(u"|新建文件夹|/sdcard/after/"_s);
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|新建文件夹成功|"));
    QCOMPARE(entries(), QStringList { u"after"_s });
    QVERIFY(m_peer->isConnected());
}

void TestPhonePeer::terminalSafe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString bad = QString(QChar::ReplacementCharacter);
    QTest::newRow("escape sequence") << u"a\x1b[2Jb"_s << u"a"_s + bad + u"[2Jb"_s;
    QTest::newRow("window title") << u"\x1b]0;x\x07"_s << bad + u"]0;x"_s + bad;
    QTest::newRow("carriage return and NUL")
        << QString::fromUtf16(u"a\rb\0c", 5) << u"a"_s + bad + u"b"_s + bad + u"c"_s;
    QTest::newRow("DEL") << u"a\x7f"_s << u"a"_s + bad;
    QTest::newRow("C1 control sequence introducer") << u"\u009b31m"_s << bad + u"31m"_s;
    QTest::newRow("tab, line feed, text kept") << u"a\tb\n文件 \u00a0é"_s << u"a\tb\n文件 \u00a0é"_s;
}

// Catches: a control character of any of the three ranges printed as it came, or
// printable text (tab, line feed, non-ASCII) altered.
void TestPhonePeer::terminalSafe()
{
    QFETCH(QString, text);
    QTEST(peer::terminalSafe(text), "shown");
}

void TestPhonePeer::textsPrintedWithTerminalLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");

    const QString bad = QString(QChar::ReplacementCharacter);
    QTest::newRow("CR LF, as the PC sends") << u"一\r\n二\r\n"_s << u"一\n二\n"_s;
    QTest::newRow("a lone CR") << u"a\rb"_s << u"a\nb"_s;
    QTest::newRow("LF kept") << u"a\nb"_s << u"a\nb"_s;
    QTest::newRow("other controls still replaced") << u"a\r\n\x1b[2J"_s << u"a\n"_s + bad + u"[2J"_s;
}

// Catches: a text from the PC printed with a replacement character, or a raw CR, at the
// end of each of its lines.
void TestPhonePeer::textsPrintedWithTerminalLineEnds()
{
    QFETCH(QString, text);
    QTEST(peer::terminalText(text), "printed");
}

void TestPhonePeer::namesLeftOutSayWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");

    QTest::newRow("plain") << u"照片 1.jpg"_s << QString();
    QTest::newRow("no GBK form") << u"😀.jpg"_s
                                 << u"the name has no GBK form, the only text the phone's messages carry"_s;
    QTest::newRow("a bar") << u"a|b"_s << u"the name holds \"|\", which separates the pieces of the phone's messages"_s;
    QTest::newRow("a star") << u"a*b"_s
                            << u"the name holds \"*\", which separates the pieces of the phone's messages"_s;
    QTest::newRow("a line break") << u"a\nb"_s << u"the name holds the control character U+000A"_s;
}

// Catches: a name left out of a listing without the reason the peer's user needs to
// rename it, or a name that travels reported as left out.
void TestPhonePeer::namesLeftOutSayWhy()
{
    QFETCH(QString, name);
    QTEST(PhoneStorage::whyNameStays(name), "why");
}

namespace {
QStringList *capturedMessages = nullptr;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages->append(message);
}
} // namespace

// Catches: the log line of a refused request quoting the PC's path with its escape
// sequence intact.
void TestPhonePeer::loggedPathsAreTerminalSafe()
{
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler before = qInstallMessageHandler(captureMessage);
    auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
    peer::installTerminalSafeMessages();

    m_pc->send(u"|删除手机文件|/sdcard/\x1b]0;owned\x07.txt"_s);
    QCOMPARE(m_pc->takeCommand(), testing::commandFrame(u"|删除文件成功|"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_refused->isEmpty(), waitMs);
    QVERIFY(m_refused->first().first().toString().contains(u"owned"_s));
    const QString logged = messages.join(u'\n');
    QVERIFY2(logged.contains(u"]0;owned"_s), qPrintable(logged));
    QVERIFY(!logged.contains(u'\x1b') && !logged.contains(u'\x07'));
}

QTEST_MAIN(TestPhonePeer)
#include "tst_phone_peer.moc"
