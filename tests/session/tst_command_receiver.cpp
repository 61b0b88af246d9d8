// The command channel: frames in pieces and together, each client's bytes on their own,
// the order in which replies are recognised, and the bound on a frame that never ends.
// Raw peers send exact bytes.
#include "LinkWithPeer.h"
#include "TestFiles.h"
#include "session/CommandReceiver.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The link and the receiver alone, with every signal written down in order.
struct Receiver final : LinkWithPeer
{
    Receiver()
        : receiver(link)
    {
        // The first client is the phone, as the connection manager would decide.
        QObject::connect(&link, &PhoneLink::commandClientEntered, &receiver, [this](const QString &address) {
            if (link.phoneAddress().isEmpty())
                link.acceptPhone(address, link.phoneDataAddress());
        });
        QObject::connect(&link, &PhoneLink::commandBytesReceived, &receiver,
            [this](const QByteArray &bytes) { delivered += bytes.size(); });
        QObject::connect(&receiver, &CommandReceiver::uploadFinished, &receiver, [this] { actions << u"finished"_s; });
        QObject::connect(&receiver, &CommandReceiver::uploadContinued, &receiver, [this] { actions << u"next"_s; });
        QObject::connect(&receiver, &CommandReceiver::fileDeleted, &receiver, [this] { actions << u"file deleted"_s; });
        QObject::connect(
            &receiver, &CommandReceiver::folderDeleted, &receiver, [this] { actions << u"folder deleted"_s; });
        QObject::connect(&receiver, &CommandReceiver::moveContinued, &receiver, [this] { actions << u"move"_s; });
        QObject::connect(&receiver, &CommandReceiver::folderCreated, &receiver, [this] { actions << u"folder"_s; });
        QObject::connect(&receiver, &CommandReceiver::textReceived, &receiver,
            [this](const QString &text) { actions << u"text:"_s + text; });
        // A listing as the phone wrote it: the sections it sent.
        QObject::connect(
            &receiver, &CommandReceiver::listingReceived, &receiver, [this](const msg::DirectoryListing &listing) {
                const QStringList sections = msg::buildListing(listing).split(msg::listingSection.toString());
                actions << u"listing:"_s + sections.first(listing.sectionCount).join(msg::listingSection);
            });
    }

    // Sends bytes and waits until the link has handed all of them on.
    void sendAndWait(RawPeer &from, const QByteArray &bytes)
    {
        const qsizetype before = delivered;
        from.sendCommandBytes(bytes);
        QTRY_COMPARE(delivered, before + bytes.size());
    }

    CommandReceiver receiver;
    QStringList actions;
    qsizetype delivered = 0;
};

} // namespace

class TestCommandReceiver final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameInPiecesIsHandledOnceWhole();
    void framesTogetherAreEachHandled();
    void tokenOrder_data();
    void tokenOrder();
    void backToBackInSmallDeliveries();
    void strangerBytesStayApart();
    void leftClientFrameIsForgotten();
    void longMessageKeepsItsTurn();
    void overflowDropsOnlyTheOffender();
};

// Fault: acting on a partial frame, or on the pieces instead of the whole; a bound that
// refuses a long message arriving in many deliveries.
void TestCommandReceiver::frameInPiecesIsHandledOnceWhole()
{
    Receiver r;
    QVERIFY(r.peer.connectCommand());
    const QByteArray bytes = testing::commandFrame(u"/sdcard/DCIM|/sdcard/音乐*目录与文件*/sdcard/a.txt"_s);
    const qsizetype half = bytes.size() / 2;

    r.sendAndWait(r.peer, bytes.first(4));
    r.sendAndWait(r.peer, bytes.sliced(4, half - 4));
    // Ends with all but the last byte of the end marker: still nothing.
    r.sendAndWait(r.peer, bytes.sliced(half, bytes.size() - half - 1));
    QVERIFY(r.actions.isEmpty());
    r.peer.sendCommandBytes(bytes.last(1));
    QTRY_COMPARE(r.actions, QStringList { u"listing:/sdcard/DCIM|/sdcard/音乐*目录与文件*/sdcard/a.txt"_s });

    // A text of a few MiB arrives in many deliveries and is taken whole.
    const QString longText = QString(3 * 1024 * 1024, u'字');
    r.peer.sendCommandBytes(testing::commandFrame(QString(u"|收发文本|"_s + longText)));
    QTRY_COMPARE(r.actions.size(), 2);
    QCOMPARE(r.actions.last(), u"text:"_s + longText);
}

// Fault: frames that arrive in one delivery taken as one message, so only the first
// token counts; a message that is not GBK stopping the ones after it, or thrown away
// instead of shown with replacement characters.
void TestCommandReceiver::framesTogetherAreEachHandled()
{
    Receiver r;
    QVERIFY(r.peer.connectCommand());
    const QByteArray notGbk = frame::build(QByteArray("\xFF\xFE|\x81", 4));
    r.peer.sendCommandBytes(testing::commandFrame(u"|删除文件成功|"_s) + testing::commandFrame(u"|收发文本|你好"_s)
        + notGbk + testing::commandFrame(u"/sdcard/DCIM"_s));
    QTRY_COMPARE(r.actions.size(), 4);
    QCOMPARE(r.actions.mid(0, 2), (QStringList { u"file deleted"_s, u"text:你好"_s }));
    QVERIFY(r.actions.at(2).startsWith(u"listing:"_s) && r.actions.at(2).contains(QChar::ReplacementCharacter));
    QCOMPARE(r.actions.at(3), u"listing:/sdcard/DCIM"_s);
}

void TestCommandReceiver::tokenOrder_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("action");

    QTest::newRow("finished wins over next") << u"|请继续发送|x|文件接收完毕|"_s << u"finished"_s;
    QTest::newRow("next with text around it") << u"ab|请继续发送|cd"_s << u"next"_s;
    QTest::newRow("file deleted before moved") << u"|本机移动成功||删除文件成功|"_s << u"file deleted"_s;
    QTest::newRow("moved before new folder") << u"|新建文件夹成功||本机移动成功|"_s << u"move"_s;
    QTest::newRow("new folder") << u"|新建文件夹成功|"_s << u"folder"_s;
    QTest::newRow("folder deleted") << u"|删除目录成功|"_s << u"folder deleted"_s;
    QTest::newRow("text loses to a reply inside it") << u"|收发文本|请看|本机移动成功|"_s << u"move"_s;
    QTest::newRow("every text token removed") << u"|收发文本|你好|收发文本|"_s << u"text:你好"_s;
    QTest::newRow("text holding a bar") << u"|收发文本|a|b"_s << u"text:a|b"_s;
    QTest::newRow("anything else is a listing") << u"|未知|"_s << u"listing:|未知|"_s;
    QTest::newRow("empty frame is a listing") << QString() << u"listing:"_s;
}

// Fault: tokens tested in another order, matched only at the start, a text token left
// in the text, or a folder's deletion reported as a file's (a cut download would take it
// for the answer about its file).
void TestCommandReceiver::tokenOrder()
{
    QFETCH(QString, message);
    QFETCH(QString, action);
    Receiver r;
    QVERIFY(r.peer.connectCommand());
    r.peer.sendCommandText(message);
    QTRY_COMPARE(r.actions, QStringList { action });
}

// Fault: a frame taken only when a delivery happens to end with its end marker, so
// frames sent back to back are merged or wait for a later one.
void TestCommandReceiver::backToBackInSmallDeliveries()
{
    Receiver r;
    QVERIFY(r.peer.connectCommand());
    const QByteArray stream = testing::commandFrame(u"|删除文件成功|"_s) + testing::commandFrame(u"|收发文本|你好"_s)
        + testing::commandFrame(u"/sdcard/DCIM"_s);
    // Five-byte pieces never end at a frame boundary here.
    for (qsizetype at = 0; at < stream.size(); at += 5)
        r.sendAndWait(r.peer, stream.mid(at, 5));
    QTRY_COMPARE(r.actions, (QStringList { u"file deleted"_s, u"text:你好"_s, u"listing:/sdcard/DCIM"_s }));
}

// Fault: one buffer for every client, so a stranger's unfinished bytes become the start
// of the phone's next message; or a stranger's whole messages acted on as the phone's.
void TestCommandReceiver::strangerBytesStayApart()
{
    Receiver r;
    QVERIFY(r.peer.connectCommand());
    QTRY_VERIFY(!r.link.phoneAddress().isEmpty());
    RawPeer stranger(r.portBase, QHostAddress(u"127.0.0.2"_s));
    QVERIFY(stranger.connectCommand());

    r.sendAndWait(stranger,
        testing::commandFrame(u"|删除文件成功|"_s) + testing::commandFrame(u"|收发文本|陌生人"_s)
            + testing::commandFrame(u"/sdcard/x"_s));
    r.sendAndWait(stranger, frame::startMarker.toByteArray() + "junk");
    r.sendAndWait(r.peer, testing::commandFrame(u"|新建文件夹成功|"_s));
    r.sendAndWait(stranger, "more junk");
    r.sendAndWait(r.peer, testing::commandFrame(u"|收发文本|你好"_s));
    QTRY_COMPARE(r.actions, (QStringList { u"folder"_s, u"text:你好"_s }));
}

// Fault: the unfinished frame of a client that left kept, and joined to whatever the
// next client at that address sends.
void TestCommandReceiver::leftClientFrameIsForgotten()
{
    Receiver r;
    const QString address = u"127.0.0.1:40000"_s;
    r.link.acceptPhone(address, {});
    const QByteArray gone = testing::commandFrame(u"|删除目录成功|"_s);
    r.receiver.receive(gone.first(gone.size() - 1), address);
    Q_EMIT r.link.commandClientLeft(address);
    r.receiver.receive(testing::commandFrame(u"/sdcard/a"_s), address);
    QCOMPARE(r.actions, QStringList { u"listing:/sdcard/a"_s });
}

// Fault: short messages acted on before a long one that came first and is still being
// read away from the window's thread (a reply taken out of turn, an older listing shown
// over a newer one); or a message acted on after its client has left.
void TestCommandReceiver::longMessageKeepsItsTurn()
{
    Receiver r;
    const QString address = u"127.0.0.1:40000"_s;
    r.link.acceptPhone(address, {});
    const QString longListing = u"/sdcard/"_s + QString(CommandReceiver::largeFrameBytes, u'长');
    r.receiver.receive(testing::commandFrame(longListing) + testing::commandFrame(u"|删除文件成功|"_s), address);
    r.receiver.receive(testing::commandFrame(u"/sdcard/b"_s), address);
    QTRY_COMPARE(r.actions.size(), 3);
    QCOMPARE(r.actions, (QStringList { u"listing:"_s + longListing, u"file deleted"_s, u"listing:/sdcard/b"_s }));

    r.receiver.receive(testing::commandFrame(longListing) + testing::commandFrame(u"|删除文件成功|"_s), address);
    // Whatever was read by the time the client left has been acted on; the rest never is.
    const qsizetype beforeLeaving = r.actions.size();
    Q_EMIT r.link.commandClientLeft(address);
    r.receiver.receive(testing::commandFrame(u"/sdcard/c"_s), address);
    QTRY_COMPARE(r.actions.last(), u"listing:/sdcard/c"_s);
    QCOMPARE(r.actions.size(), beforeLeaving + 1);
}

// Fault: a frame without an end marker growing without limit, or the drop taking the
// phone with it, or spoiling the phone's unfinished frame.
void TestCommandReceiver::overflowDropsOnlyTheOffender()
{
    Receiver r;
    QVERIFY(r.peer.connectCommand());
    QTRY_VERIFY(!r.link.phoneAddress().isEmpty());
    RawPeer stranger(r.portBase, QHostAddress(u"127.0.0.2"_s));
    QVERIFY(stranger.connectCommand());
    const QByteArray message = testing::commandFrame(u"|本机移动成功|"_s);
    r.sendAndWait(r.peer, message.first(6));

    stranger.sendCommandBytes(QByteArray(CommandFrameReader::maxPendingBytes + 1, 'a'));
    QTRY_COMPARE(stranger.command->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(r.actions.isEmpty());

    r.peer.sendCommandBytes(message.sliced(6));
    QTRY_COMPARE(r.actions, QStringList { u"move"_s });
    QCOMPARE(r.peer.command->state(), QAbstractSocket::ConnectedState);
}

QTEST_GUILESS_MAIN(TestCommandReceiver)
#include "tst_command_receiver.moc"
