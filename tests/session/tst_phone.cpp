// The conversation with the phone without a window: requests one at a time, answers and
// data frames paired with their requests by order, a forgotten request's frame read past,
// and a phone that reconnects owing nothing. A raw peer plays the phone with exact bytes
// and answers only when the test says so, as late as it likes.
#include "LinkWithPeer.h"
#include "ScriptedPrompter.h"
#include "protocol/Messages.h"
#include "session/CommandReceiver.h"
#include "session/ConnectionManager.h"
#include "session/Phone.h"
#include "state/ConnectionState.h"
#include "wire/Frame.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the frames handed to it.
struct FrameTaker final : QObject, DataFrameSink
{
    explicit FrameTaker(qint64 frameSize = -1)
        : size(frameSize)
    {
    }
    qint64 frameStarted() override
    {
        current.clear();
        return size;
    }
    bool frameContent(QByteArrayView content) override
    {
        current.append(content);
        return true;
    }
    void frameEnded() override { frames.append(current); }
    void frameAbandoned() override { abandoned = true; }

    qint64 size;
    QByteArray current;
    QList<QByteArray> frames;
    bool abandoned = false;
};

struct Conversation final : LinkWithPeer
{
    Conversation()
        : receiver(link)
        , connection(state, link, receiver, prompter)
    {
    }

    bool connect()
    {
        if (!peer.connectCommand() || !peer.connectData())
            return false;
        return QTest::qWaitFor([this] { return connection.phone() && !link.phoneDataAddress().isEmpty(); });
    }

    Phone &phone() { return *connection.phone(); }

    // Waits until the phone has been sent exactly these texts since the last call.
    bool sent(const QStringList &texts)
    {
        const bool arrived = QTest::qWaitFor([&] { return peer.commandTexts().mid(seen).size() >= texts.size(); });
        // Anything sent with them has arrived by the time they have: one more round of events.
        QTest::qWait(0);
        const QStringList got = peer.commandTexts().mid(seen);
        seen += got.size();
        if (!arrived || got != texts)
            qWarning() << "sent" << got << "expected" << texts;
        return arrived && got == texts;
    }

    // Nothing more is sent before the phone says something: a round trip through the
    // link shows that what was on its way has come.
    bool sentNothingMore()
    {
        QTest::qWait(50);
        return peer.commandTexts().size() == seen;
    }

    ConnectionState state;
    ScriptedPrompter prompter;
    CommandReceiver receiver;
    ConnectionManager connection;
    qsizetype seen = 0;
};

QString listingOf(const QString &folder)
{
    return folder + u"sub"_s;
}

} // namespace

class TestPhone final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fault: requests went out while the one before was unanswered, two in one delivery;
    // a phone that reads one request per delivery lost the second.
    void requestsGoOutOneAtATimeAndAnswersFollowTheirOrder()
    {
        Conversation c;
        QVERIFY(c.connect());
        QObject asker;
        QStringList shown;
        const auto take = [&shown](const msg::DirectoryListing &listing) { shown.append(listing.folders.value(0)); };
        QVERIFY(c.phone().askListing(&asker, u"/sdcard/a/", take));
        QVERIFY(c.phone().askListing(&asker, u"/sdcard/b/", take));
        QVERIFY(c.sent({ u"|展开目录|/sdcard/a/"_s }));
        QVERIFY(c.sentNothingMore());
        c.peer.sendCommandText(listingOf(u"/sdcard/a/"_s));
        QVERIFY(c.sent({ u"|展开目录|/sdcard/b/"_s }));
        c.peer.sendCommandText(listingOf(u"/sdcard/b/"_s));
        QTRY_COMPARE(shown, (QStringList { u"/sdcard/a/sub"_s, u"/sdcard/b/sub"_s }));
    }

    // Deleting files and then folders is the one pair the phone's side sends together.
    void foldersAreDeletedRightBehindFiles()
    {
        Conversation c;
        QVERIFY(c.connect());
        QObject asker;
        QStringList answers;
        c.phone().ask(&asker,
            Phone::Request::answeredBy(msg::deletePhoneFilesRequest({ u"/sdcard/f"_s }), Phone::Answer::filesDeleted,
                [&answers](const msg::DirectoryListing &) { answers << u"files"_s; }));
        Phone::Request folders = Phone::Request::answeredBy(msg::deletePhoneDirsRequest({ u"/sdcard/d/"_s }),
            Phone::Answer::foldersDeleted, [&answers](const msg::DirectoryListing &) { answers << u"folders"_s; });
        folders.followsAtOnce = true;
        c.phone().ask(&asker, std::move(folders));
        QVERIFY(c.sent({ u"|删除手机文件|/sdcard/f"_s, u"|删除手机目录|/sdcard/d/"_s }));
        c.peer.sendCommandText(msg::deleteFileOk.toString());
        c.peer.sendCommandText(msg::deleteDirOk.toString());
        QTRY_COMPARE(answers, (QStringList { u"files"_s, u"folders"_s }));
    }

    // Fault: a cancelled request's frame was waited for 10 s and then forgotten, and a
    // frame that came later was taken for the next request's.
    void aForgottenRequestsFrameIsReadPastHoweverLateItComes()
    {
        Conversation c;
        QVERIFY(c.connect());
        auto *first = new FrameTaker(5);
        FrameTaker second(3);
        QVERIFY(c.phone().ask(first, Phone::Request::frame(msg::copyToPcRequest({ u"/sdcard/w1"_s }), first, 5)));
        QVERIFY(c.sent({ u"|复制到电脑|/sdcard/w1"_s }));
        delete first; // the job that asked is gone
        QVERIFY(c.phone().ask(&second, Phone::Request::frame(msg::copyToPcRequest({ u"/sdcard/w2"_s }), &second, 3)));
        QVERIFY(c.sentNothingMore());
        // w1's bytes hold the end marker early: only its size tells where the frame ends.
        c.peer.sendDataBytes(frame::build(QByteArray("\x02\x02\x02\x02\x03\x03\x03\x03", 8).left(5)));
        QVERIFY(c.sent({ u"|复制到电脑|/sdcard/w2"_s }));
        c.peer.sendDataBytes(frame::build("ww2"));
        QTRY_COMPARE(second.frames, QList<QByteArray> { "ww2" });
    }

    // An extra "continue" before an upload's end is read past, not taken for the end.
    void anExtraContinueDoesNotEndAnUpload()
    {
        Conversation c;
        QVERIFY(c.connect());
        QObject asker;
        int stored = 0;
        QVERIFY(c.phone().ask(&asker,
            Phone::Request::answeredBy(msg::copyToPhoneRequest(msg::copyToPhoneLine(1, u"/sdcard/", u"u")),
                Phone::Answer::uploadStored, [&stored](const msg::DirectoryListing &) { ++stored; })));
        QVERIFY(c.phone().askListing(&asker, u"/sdcard/", [](const msg::DirectoryListing &) { }));
        QVERIFY(c.sent({ msg::copyToPhoneRequest(msg::copyToPhoneLine(1, u"/sdcard/", u"u")) }));
        c.peer.sendCommandText(msg::continueSending.toString());
        QVERIFY(c.sentNothingMore());
        QCOMPARE(stored, 0);
        c.peer.sendCommandText(msg::filesReceived.toString());
        QVERIFY(c.sent({ u"|展开目录|/sdcard/"_s }));
        QCOMPARE(stored, 1);
    }

    // Answers nobody asked for: a listing goes to whoever shows unasked listings, a reply
    // that changed the phone's storage asks for the folder again.
    void unaskedAnswersAreSaidAsSuch()
    {
        Conversation c;
        QVERIFY(c.connect());
        QSignalSpy listings(&c.connection, &ConnectionManager::unaskedListing);
        QSignalSpy changes(&c.connection, &ConnectionManager::unaskedChange);
        c.peer.sendCommandText(listingOf(u"/sdcard/"_s));
        c.peer.sendCommandText(msg::deleteDirOk.toString());
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(listings.size(), 1);
    }

    // Fault: a phone that reconnected from the same host inherited the old connection's
    // unanswered requests, so its first answers went to them.
    void aPhoneThatReconnectsOwesNothing()
    {
        Conversation c;
        QVERIFY(c.connect());
        QPointer<Phone> before = &c.phone();
        QObject asker;
        bool oldAnswered = false;
        QVERIFY(before->askListing(&asker, u"/sdcard/", [&](const msg::DirectoryListing &) { oldAnswered = true; }));
        QVERIFY(c.sent({ u"|展开目录|/sdcard/"_s }));
        QSignalSpy left(&c.connection, &ConnectionManager::phoneLeft);
        QSignalSpy unasked(&c.connection, &ConnectionManager::unaskedListing);

        // The same host, new connections, the old ones still open.
        auto oldCommand = std::move(c.peer.command);
        auto oldData = std::move(c.peer.data);
        QVERIFY(c.peer.connectCommand() && c.peer.connectData());
        QTRY_COMPARE(left.size(), 1);
        QTRY_VERIFY(!before);
        QVERIFY(c.connection.phone());
        c.peer.sendCommandText(listingOf(u"/sdcard/"_s));
        QTRY_COMPARE(unasked.size(), 1);
        QVERIFY(!oldAnswered);
    }

    // The data channel breaking inside an owed frame leaves nothing to pair later frames
    // with: the phone is sent away to connect afresh.
    void aBrokenFrameSendsThePhoneAway()
    {
        Conversation c;
        QVERIFY(c.connect());
        FrameTaker taker(100);
        QVERIFY(c.phone().ask(&taker, Phone::Request::frame(msg::copyToPcRequest({ u"/sdcard/a"_s }), &taker, 100)));
        QVERIFY(c.sent({ u"|复制到电脑|/sdcard/a"_s }));
        QSignalSpy left(&c.connection, &ConnectionManager::phoneLeft);
        c.peer.sendDataBytes(frame::startMarker.toByteArray() + QByteArray(10, 'a'));
        QTRY_VERIFY(!taker.current.isEmpty());
        c.peer.data->disconnectFromHost();
        QTRY_VERIFY(taker.abandoned);
        QTRY_COMPARE(left.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPhone)
#include "tst_phone.moc"
