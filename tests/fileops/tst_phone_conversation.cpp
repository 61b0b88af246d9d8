// The conversation with the phone through real sockets: which request each answer and
// each data frame belongs to, what the PC may send while an answer is owed, and what a
// phone that leaves or comes back is still owed. The phone is played on a raw peer that
// answers each request only once it has come, in the order the requests came, as the
// phone promises; a slow phone is played by holding its answers back.
#include "AppWithPeer.h"
#include "RawPeer.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "protocol/Messages.h"
#include "settings/Settings.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using testing::randomBytes;
using testing::readFile;
using testing::writeFile;

using FileTree = QMap<QString, QByteArray>;

const QString sdcard = u"/sdcard/"_s;
// What AppWithPeer::requests() and settleCommands() send to see that all before has come.
const QString marker = u"|marker|"_s;
// Long enough for any answer the PC waits for from a phone that answers at once.
constexpr int settleMs = 10000;

// Every file below root with its content, by "/"-separated path.
FileTree fileTree(const QString &root)
{
    FileTree tree;
    const QDir dir(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(dir.relativeFilePath(path), readFile(path));
    }
    return tree;
}

// The name under which the PC knows a client of this socket.
QString clientAddress(const QTcpSocket &socket)
{
    return u"%1:%2"_s.arg(socket.localAddress().toString()).arg(socket.localPort());
}

// The phone stops reading its data channel: the PC can send only as much as the sockets
// between them hold.
void stopReading(QTcpSocket &socket)
{
    socket.blockSignals(true);
    socket.setReadBufferSize(1);
}

void readOn(QTcpSocket &socket)
{
    socket.setReadBufferSize(0);
    socket.blockSignals(false);
}

// A phone played on a raw peer. It keeps files by phone path and answers each request
// once it has come, in the order the requests came; an upload's announcement once the
// whole frame it announced is in. Held, it answers nothing until released.
class Phone final : public QObject
{
public:
    QMap<QString, QByteArray> files; // by phone path
    QSet<QString> folders; // phone paths without a trailing "/"
    // Thumbnail frames by phone path; a small picture for any other.
    QMap<QString, QByteArray> pictures;
    QString time = u"2026-01-01 00:00"_s;
    QString identifier = u"RAW"_s;
    // Every request in the order it came, markers left out.
    QStringList received;
    // The phone holds its answers from the first request this accepts on.
    std::function<bool(const QString &request)> holdFrom;
    // Where a download goes on the PC: a deletion asked for a file that the PC did not hold
    // whole there (the phone path below /sdcard/) is noted.
    QString pcFolder;
    QStringList deletedTooSoon;

    void addFile(const QString &path, const QByteArray &content)
    {
        files.insert(path, content);
        for (QString folder = msg::phoneParent(path).chopped(1); folder.size() >= sdcard.size();
             folder = msg::phoneParent(folder).chopped(1))
            folders.insert(folder);
    }

    // Answers on peer from now on: a phone that connected again knows nothing of what the
    // connection before was asked.
    void attach(RawPeer &peer)
    {
        disconnect(m_commands);
        disconnect(m_deliveries);
        m_peer = &peer;
        m_waiting.clear();
        m_held = false;
        holdFrom = {};
        m_data.clear();
        m_dataTaken = 0;
        m_pictureLines.clear();
        m_commands = connect(&peer, &RawPeer::commandTextReceived, this, &Phone::arrived);
        m_deliveries = connect(&peer, &RawPeer::dataBytesReceived, this, [this](const QByteArray &bytes) {
            m_data.append(bytes);
            answerWaiting();
        });
    }

    bool held() const { return m_held; }
    QStringList unanswered() const { return m_waiting; }

    void release()
    {
        m_held = false;
        holdFrom = {};
        answerWaiting();
    }

    // The phone dies, dropping both its sockets, as request is to be answered: it neither
    // carries it out nor answers.
    void dieAt(const QString &request) { m_dieAt = request; }
    bool died() const { return m_died; }

    QStringList filesUnder(const QString &folder) const
    {
        QStringList found;
        for (const QString &path : files.keys()) {
            if (path.startsWith(folder))
                found.append(path);
        }
        return found;
    }

    // The listing the phone sends for folder (ending in "/").
    QString listing(const QString &folder) const
    {
        msg::DirectoryListing listing;
        QStringList sorted = folders.values();
        std::sort(sorted.begin(), sorted.end());
        for (const QString &sub : std::as_const(sorted)) {
            if (msg::phoneParent(sub) == folder)
                listing.folders.append(sub);
        }
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (msg::phoneParent(file.key()) != folder)
                continue;
            listing.files.append(file.key());
            listing.sizes.append(QString::number(file.value().size()));
            listing.times.append(time);
        }
        listing.identifier = identifier;
        return msg::buildListing(listing);
    }

private:
    void arrived(const QString &request)
    {
        if (request == marker)
            return;
        received.append(request);
        if (request.startsWith(msg::disconnect))
            return;
        if (!m_held && holdFrom && holdFrom(request))
            m_held = true;
        m_waiting.append(request);
        answerWaiting();
    }

    bool connected() const
    {
        return m_peer && m_peer->command && m_peer->command->state() == QAbstractSocket::ConnectedState;
    }

    void answerWaiting()
    {
        while (!m_held && !m_waiting.isEmpty() && connected()) {
            if (!answer(m_waiting.first()))
                return;
            m_waiting.removeFirst();
        }
    }

    // False while an announced upload frame is not whole yet.
    bool answer(const QString &request)
    {
        qsizetype uploadLength = 0;
        if (request.startsWith(msg::copyToPhone)) {
            uploadLength
                = request.mid(msg::copyToPhone.size()).section(msg::pairSeparator.toString(), 0, 0).toLongLong();
            if (m_data.size() - m_dataTaken < uploadLength)
                return false;
        }
        if (!m_died && request == m_dieAt) {
            m_died = true;
            m_peer->command->abort();
            m_peer->data->abort();
            return true;
        }
        const auto argument = [&request](QStringView token) { return request.mid(token.size()); };
        const auto lines = [&](QStringView token) { return argument(token).split(msg::lineSeparator.toString()); };
        if (request.startsWith(msg::expandDir)) {
            m_peer->sendCommandText(listing(argument(msg::expandDir)));
        } else if (request.startsWith(msg::copyToPc)) {
            for (const QString &path : lines(msg::copyToPc))
                m_peer->sendDataBytes(frame::build(files.value(path)));
        } else if (request.startsWith(msg::copyToPhone)) {
            const QString path = argument(msg::copyToPhone).section(msg::pairSeparator.toString(), 1);
            files.insert(path, m_data.mid(m_dataTaken + frame::startMarker.size(), uploadLength - frame::overhead));
            m_dataTaken += uploadLength;
            m_peer->sendCommandText(msg::filesReceived.toString());
        } else if (request.startsWith(msg::thumbnails)) {
            m_pictureLines = lines(msg::thumbnails);
            sendPicture();
        } else if (request == msg::continueSending) {
            if (!m_pictureLines.isEmpty())
                sendPicture();
        } else if (request.startsWith(msg::deletePhoneFiles)) {
            for (const QString &path : lines(msg::deletePhoneFiles)) {
                const QString pcPath = QDir(pcFolder).filePath(path.mid(sdcard.size()));
                if (!pcFolder.isEmpty() && readFile(pcPath) != files.value(path))
                    deletedTooSoon.append(path);
                files.remove(path);
            }
            m_peer->sendCommandText(msg::deleteFileOk.toString());
        } else if (request.startsWith(msg::deletePhoneDirs)) {
            for (const QString &folder : lines(msg::deletePhoneDirs)) {
                folders.removeIf([&folder](const QString &path) { return QString(path + u'/').startsWith(folder); });
                for (const QString &path : filesUnder(folder))
                    files.remove(path);
            }
            m_peer->sendCommandText(msg::deleteDirOk.toString());
        } else if (request.startsWith(msg::newFolder)) {
            folders.insert(argument(msg::newFolder).chopped(1));
            m_peer->sendCommandText(msg::newFolderOk.toString());
        }
        return true;
    }

    void sendPicture()
    {
        const QString line = m_pictureLines.takeFirst();
        const QByteArray picture = line == msg::notPicture ? msg::noThumbnail.toByteArray()
                                                           : pictures.value(line, testing::pngPicture({ 8, 6 }));
        m_peer->sendDataBytes(frame::build(picture));
    }

    RawPeer *m_peer = nullptr;
    QMetaObject::Connection m_commands;
    QMetaObject::Connection m_deliveries;
    QStringList m_waiting;
    bool m_held = false;
    QByteArray m_data;
    qsizetype m_dataTaken = 0;
    QStringList m_pictureLines; // of the thumbnail run, still to send
    QString m_dieAt;
    bool m_died = false;
};

// The window with a raw peer as the phone and a PC folder shown on the PC page. The
// played phone answers unless the test answers itself.
struct Conversation final : AppWithPeer
{
    enum class Answers { played, byTest };

    explicit Conversation(Answers answers = Answers::played)
    {
        phone.pcFolder = pc.path();
        if (answers == Answers::played)
            phone.attach(peer);
        user::openPcFolder(app(), pc.path());
    }

    // Both channels, the start folder asked for (and answered by a played phone).
    bool connect() { return AppWithPeer::connect(true, false); }

    // The phone connects again from the same host (with the connection before still
    // open, if it is); true once the PC has taken the new one as the phone's.
    bool reconnect(RawPeer &back)
    {
        phone.attach(back);
        return back.connectCommand() && back.connectData() && QTest::qWaitFor([&] {
            return app().link().phoneAddress() == clientAddress(*back.command)
                && app().link().phoneDataAddress() == clientAddress(*back.data);
        });
    }

    // A test that answers itself: the phone lists folder as the played phone would.
    bool showPhoneFolder(const QString &folder) { return openPhoneFolder(folder, phone.listing(folder)); }

    ProgressWindow &progress() { return app().progressWindow(); }
    QString pcPath(const QString &relative) const { return pc.filePath(relative); }
    QStringList shownContaining(const QString &text) const { return t.prompter.shown.filter(text); }

    Phone phone;
    QTemporaryDir pc;
};

// Set in the process that runs a test which may crash the program.
constexpr const char *childVariable = "DOZOZADUR_CONVERSATION_CHILD";

// Runs the current test function again in a process of its own, so that a crash fails
// it without taking the other functions down. False with the child's output when the
// child failed, crashed or did not end in time.
bool passesInChild(QString &output)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(QTest::currentTestFunction()) });
    const bool ended = child.waitForStarted() && child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() == QProcess::CrashExit)
        output.prepend(u"(the program crashed)\n"_s);
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace

class TestPhoneConversation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queuedPastesRunOneAfterAnother();
    void pictureOwedToAnEndedRunIsNoFile();
    void frameOwedToAStoppedCopyIsWaitedFor();
    void deletionIsAnsweredBeforeTheNextRequest();
    void reconnectEndsTheOldConnectionsRequests_data();
    void reconnectEndsTheOldConnectionsRequests();
    void uploadFrameIsAsLongAsAnnounced();
    void interruptedCutEndsWithEveryFileMoved();
    void extraContinueDoesNotEndAnUpload();
    void fileUnlikeItsListingKeepsItsWriteTime_data();
    void fileUnlikeItsListingKeepsItsWriteTime();
    void favouriteBeforeAnyListing();
    void folderTheListingShowsIsNotCreated();
    void resumedRunAsksAboutNewTargets();
};

// Fault: an upload waiting for the phone's answer with two pastes of a phone folder queued
// behind it. The first folder walk's end started the second walk and then the first
// download over it, deleting the second walk's job while its listing was still routed to
// it: the program died once that listing came. The walks and downloads run one after
// another and every file arrives. Run in a process of its own, as it may crash.
void TestPhoneConversation::queuedPastesRunOneAfterAnother()
{
    if (!qEnvironmentVariableIsSet(childVariable)) {
        QString output;
        QVERIFY2(passesInChild(output), qPrintable(output));
        return;
    }
    Conversation c;
    const QByteArray s1 = randomBytes(3000, 1);
    c.phone.addFile(u"/sdcard/sub/s1.bin"_s, s1);
    c.phone.addFile(u"/sdcard/sub/s2.bin"_s, "s2");
    QVERIFY(writeFile(c.pcPath(u"u.dat"_s), "upload"));
    QVERIFY(c.connect());
    QTRY_COMPARE(c.phoneRows(), QStringList { u"sub"_s });

    user::copyPhoneRows(c.app(), { u"sub"_s });
    user::copyPcFiles(c.app(), c.pc.path(), { u"u.dat"_s });
    c.phone.holdFrom = [](const QString &request) { return request.startsWith(msg::copyToPhone); };
    user::pasteOnPhonePage(c.app());
    QTRY_VERIFY(c.phone.held());
    // The second paste overwrites what the first brought, should it be asked.
    c.t.prompter.queueChoice(0);
    user::pasteOnPcPage(c.app());
    user::paste(c.app());
    c.phone.release();

    QTRY_COMPARE_WITH_TIMEOUT(
        fileTree(c.pcPath(u"sub"_s)), (FileTree { { u"s1.bin"_s, s1 }, { u"s2.bin"_s, "s2" } }), settleMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.phone.received.count(u"|展开目录|/sdcard/sub/"_s), qsizetype(2), settleMs);
    QTRY_VERIFY_WITH_TIMEOUT(!c.progress().isVisible(), settleMs);
    QCOMPARE(c.phone.files.value(u"/sdcard/u.dat"_s), QByteArray("upload"));
    // Both downloads have ended, the second over what the first brought.
    QCOMPARE(fileTree(c.pcPath(u"sub"_s)), (FileTree { { u"s1.bin"_s, s1 }, { u"s2.bin"_s, "s2" } }));
}

// Fault: a cut pasted while a thumbnail run still owed its next picture asked for its
// first file at once; the picture then came and was taken for that file, and each file
// after it for the one before, so the phone was told to delete a file the PC held with
// another's bytes. The owed picture is read past and the file asked for after it.
void TestPhoneConversation::pictureOwedToAnEndedRunIsNoFile()
{
    Conversation c;
    const QByteArray q1 = randomBytes(100, 11);
    const QByteArray q2 = randomBytes(100, 12);
    c.phone.addFile(u"/sdcard/q1.jpg"_s, q1);
    c.phone.addFile(u"/sdcard/q2.jpg"_s, q2);
    c.phone.pictures.insert(u"/sdcard/q2.jpg"_s, QByteArray(30, 'p'));
    QVERIFY(c.connect());
    QTRY_COMPARE(c.phoneRows(), (QStringList { u"q1.jpg"_s, u"q2.jpg"_s }));

    // The first picture comes at once, the second only once the cut is pasted.
    c.phone.holdFrom = [](const QString &request) { return request == msg::continueSending; };
    c.window().actions().thumbnails()->trigger();
    QTRY_VERIFY(c.phone.held());
    user::cutPhoneRows(c.app(), { u"q1.jpg"_s, u"q2.jpg"_s });
    user::pasteOnPcPage(c.app());
    QVERIFY(settleCommands(c.app().link(), c.peer));
    const QStringList beforePicture = c.phone.unanswered();
    c.phone.release();

    QTRY_COMPARE_WITH_TIMEOUT(fileTree(c.pc.path()), (FileTree { { u"q1.jpg"_s, q1 }, { u"q2.jpg"_s, q2 } }), settleMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.phone.filesUnder(sdcard), QStringList {}, settleMs);
    QCOMPARE(c.phone.deletedTooSoon, QStringList {});
    // The phone answers in order: nothing that wants a frame goes out while the picture is owed.
    QCOMPARE(beforePicture, QStringList { msg::continueRequest() });
}

// Fault: a copy stopped while its file was still owed by a slow phone; a cut pasted next
// was started after a fixed wait for the owed frame, asked for its file, and took the
// owed frame for it: the PC held the first file's bytes under the second's name and told
// the phone to delete the second. However late the owed frame comes, the next file is
// asked for only after it.
void TestPhoneConversation::frameOwedToAStoppedCopyIsWaitedFor()
{
    // Longer than any wait a PC could set before it gives up on a frame.
    constexpr int phoneLateMs = 12000;
    Conversation c;
    c.phone.addFile(u"/sdcard/w1.txt"_s, "w1-one");
    c.phone.addFile(u"/sdcard/w2.txt"_s, "w2-two");
    QVERIFY(c.connect());
    QTRY_COMPARE(c.phoneRows(), (QStringList { u"w1.txt"_s, u"w2.txt"_s }));

    c.phone.holdFrom = [](const QString &request) { return request.startsWith(msg::copyToPc); };
    user::copyPhoneRows(c.app(), { u"w1.txt"_s });
    user::pasteOnPcPage(c.app());
    QTRY_VERIFY(c.phone.held());
    QTRY_VERIFY(c.progress().isVisible());
    c.progress().cancelButton()->click();
    user::cutPhoneRows(c.app(), { u"w2.txt"_s });
    user::pasteOnPcPage(c.app());
    const QString askForW2 = msg::copyToPcRequest({ u"/sdcard/w2.txt"_s });
    const bool askedBeforeTheOwedFrame
        = QTest::qWaitFor([&] { return c.phone.received.contains(askForW2); }, phoneLateMs);
    c.phone.release();

    QTRY_COMPARE_WITH_TIMEOUT(readFile(c.pcPath(u"w2.txt"_s)), QByteArray("w2-two"), settleMs);
    QTRY_VERIFY_WITH_TIMEOUT(!c.phone.files.contains(u"/sdcard/w2.txt"_s), settleMs);
    QCOMPARE(c.phone.deletedTooSoon, QStringList {});
    if (QFileInfo::exists(c.pcPath(u"w1.txt"_s)))
        QCOMPARE(readFile(c.pcPath(u"w1.txt"_s)), QByteArray("w1-one"));
    QVERIFY2(!askedBeforeTheOwedFrame, "w2 was asked for before the frame owed for w1 had come");
}

// Fault: a cut sent the deletion of the file that had arrived and the request of the
// next file in one go, so the next request overtook the answer the phone owed. After a
// cut file's frame only its deletion goes out, and the next request once it is answered.
void TestPhoneConversation::deletionIsAnsweredBeforeTheNextRequest()
{
    Conversation c(Conversation::Answers::byTest);
    c.phone.addFile(u"/sdcard/a.txt"_s, "aaa");
    c.phone.addFile(u"/sdcard/b.txt"_s, "bbbb");
    QVERIFY(c.connect());
    QVERIFY(c.showPhoneFolder(sdcard));
    user::cutPhoneRows(c.app(), { u"a.txt"_s, u"b.txt"_s });
    user::pasteOnPcPage(c.app());
    QCOMPARE(c.requests(), QStringList { u"|复制到电脑|/sdcard/a.txt"_s });

    c.peer.sendDataBytes(frame::build("aaa"));
    QTRY_VERIFY(c.peer.commandTexts().contains(u"|删除手机文件|/sdcard/a.txt"_s));
    QCOMPARE(c.requests(), QStringList { u"|删除手机文件|/sdcard/a.txt"_s });
    c.peer.sendCommandText(msg::deleteFileOk.toString());
    QVERIFY(c.sentLast(u"|复制到电脑|/sdcard/b.txt"_s));
    QCOMPARE(c.requests(), QStringList { u"|复制到电脑|/sdcard/b.txt"_s });

    c.peer.sendDataBytes(frame::build("bbbb"));
    QVERIFY(c.sentLast(u"|删除手机文件|/sdcard/b.txt"_s));
    QCOMPARE(c.requests(), QStringList { u"|删除手机文件|/sdcard/b.txt"_s });
    c.peer.sendCommandText(msg::deleteFileOk.toString());
    QVERIFY(c.sentLast(u"|展开目录|/sdcard/"_s));
    QCOMPARE(fileTree(c.pc.path()), (FileTree { { u"a.txt"_s, "aaa" }, { u"b.txt"_s, "bbbb" } }));
}

// Each row: whether the phone's connection before goes once the PC has taken the new one,
// or stays open. Fault: the phone connected again from the same host while a refresh was
// unanswered. The old connection's request stayed first in line, so the folder walk's
// listing from the new connection went to the phone page and the walk waited for good.
// A connection that ends takes its requests with it: the walk gets its listing, the next
// refresh's answer shows in the phone page, and closing the window says goodbye on the
// new connection (which, reported, did not always happen: the whole is run a few times).
void TestPhoneConversation::reconnectEndsTheOldConnectionsRequests_data()
{
    QTest::addColumn<bool>("oldStays");
    QTest::newRow("old connection dropped") << false;
    QTest::newRow("old connection left open") << true;
}

void TestPhoneConversation::reconnectEndsTheOldConnectionsRequests()
{
    QFETCH(bool, oldStays);
    const auto goodbyes = [](const RawPeer &peer) { return peer.commandTexts().filter(msg::disconnect); };
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Conversation c;
        c.phone.addFile(u"/sdcard/sub/s.txt"_s, "sss");
        QVERIFY(c.connect());
        QTRY_COMPARE(c.phoneRows(), QStringList { u"sub"_s });

        c.phone.holdFrom = [](const QString &request) { return request.startsWith(msg::expandDir); };
        user::showPhonePage(c.app());
        c.window().actions().refresh()->trigger();
        QTRY_VERIFY(c.phone.held());
        RawPeer back(c.t.portBase);
        QVERIFY(c.reconnect(back));
        if (!oldStays) {
            c.peer.command->abort();
            c.peer.data->abort();
        }
        QTRY_COMPARE(c.phoneRows(), QStringList { u"sub"_s });

        user::copyPhoneRows(c.app(), { u"sub"_s });
        user::pasteOnPcPage(c.app());
        QTRY_COMPARE_WITH_TIMEOUT(fileTree(c.pcPath(u"sub"_s)), (FileTree { { u"s.txt"_s, "sss" } }), settleMs);
        QCOMPARE(c.phoneRows(), QStringList { u"sub"_s });

        c.phone.addFile(u"/sdcard/new.txt"_s, "n");
        user::showPhonePage(c.app());
        c.window().actions().refresh()->trigger();
        QTRY_COMPARE(c.phoneRows(), (QStringList { u"sub"_s, u"new.txt"_s }));

        c.window().close();
        QTRY_COMPARE(goodbyes(back).size(), qsizetype(1));
        QVERIFY2(goodbyes(c.peer).isEmpty(), qPrintable(u"attempt %1"_s.arg(attempt)));
    }
}

// Fault: a PC file that grew after it was announced was sent whole, so its frame ran past
// the length the phone was told and the phone took the rest for the next frame. The frame
// is exactly as long as announced, and the user is told the file changed while it was sent.
void TestPhoneConversation::uploadFrameIsAsLongAsAnnounced()
{
    Conversation c(Conversation::Answers::byTest);
    // More than the sockets between the two hold: the end is read only after the phone reads on.
    const QByteArray content = randomBytes(32 * 1024 * 1024, 5);
    const QString path = c.pcPath(u"big.bin"_s);
    QVERIFY(writeFile(path, content));
    QVERIFY(c.connect());
    QVERIFY(c.showPhoneFolder(sdcard));
    user::copyPcFiles(c.app(), c.pc.path(), { u"big.bin"_s });
    stopReading(*c.peer.data);
    user::pasteOnPhonePage(c.app());
    const QString announced = msg::copyToPhoneRequest(msg::copyToPhoneLine(content.size(), sdcard, u"big.bin"));
    QVERIFY(c.sentLast(announced));

    {
        QFile grown(path);
        QVERIFY(grown.open(QIODevice::Append));
        QCOMPARE(grown.write("grown"), qint64(5));
    }
    readOn(*c.peer.data);
    const qsizetype frameLength = content.size() + frame::overhead;
    QTRY_VERIFY_WITH_TIMEOUT(
        c.peer.dataReceived.size() >= frameLength && c.peer.dataReceived.endsWith(frame::endMarker), 30000);
    QCOMPARE(c.peer.dataReceived.size(), frameLength);
    QVERIFY(c.peer.dataReceived == frame::build(content));
    c.peer.sendCommandText(msg::filesReceived.toString());
    QTRY_COMPARE(c.shownContaining(QDir::toNativeSeparators(path)).size(), qsizetype(1));
}

// Fault: a cut of a phone folder whose phone left after a file's frame, before it answered
// that file's deletion. Going on when it came back left that file on the phone for good,
// kept the emptied folder there, and on leaving claimed that only empty folders were left.
// Every file ends up on the PC only, each deleted once it is whole there, and the emptied
// folder is deleted at the end.
void TestPhoneConversation::interruptedCutEndsWithEveryFileMoved()
{
    Conversation c;
    const FileTree contents { { u"f1.bin"_s, "first" }, { u"f2.bin"_s, "second" }, { u"f3.bin"_s, "third" } };
    for (auto file = contents.cbegin(); file != contents.cend(); ++file)
        c.phone.addFile(u"/sdcard/DIR/"_s + file.key(), file.value());
    QVERIFY(c.connect());
    QTRY_COMPARE(c.phoneRows(), QStringList { u"DIR"_s });

    c.phone.dieAt(u"|删除手机文件|/sdcard/DIR/f1.bin"_s);
    user::cutPhoneRows(c.app(), { u"DIR"_s });
    user::pasteOnPcPage(c.app());
    QTRY_VERIFY(c.phone.died());
    QTRY_VERIFY(c.app().link().phoneAddress().isEmpty());

    // Back, it lists its folder and the user goes on.
    c.t.prompter.queueYesNo(true);
    RawPeer back(c.t.portBase);
    QVERIFY(c.reconnect(back));
    QTRY_COMPARE_WITH_TIMEOUT(c.phone.filesUnder(u"/sdcard/DIR/"_s), QStringList {}, settleMs);
    QTRY_VERIFY_WITH_TIMEOUT(c.phone.received.contains(u"|删除手机目录|/sdcard/DIR/"_s), settleMs);
    QCOMPARE(fileTree(c.pcPath(u"DIR"_s)), contents);
    QCOMPARE(c.phone.deletedTooSoon, QStringList {});
    QCOMPARE(c.shownContaining(u"剪切后留下的空目录仍在手机上"_s), QStringList {});
}

// Fault: a "|请继续发送|" the phone sent before "|文件接收完毕|" was taken for the file's
// answer, so the next file went out before the phone had taken the one before. The next
// file is sent only after "|文件接收完毕|", and all arrive.
void TestPhoneConversation::extraContinueDoesNotEndAnUpload()
{
    Conversation c(Conversation::Answers::byTest);
    QVERIFY(writeFile(c.pcPath(u"a.txt"_s), "aa"));
    QVERIFY(writeFile(c.pcPath(u"b.txt"_s), "bb"));
    QVERIFY(c.connect());
    QVERIFY(c.showPhoneFolder(sdcard));
    user::copyPcFiles(c.app(), c.pc.path(), { u"a.txt"_s, u"b.txt"_s });
    user::pasteOnPhonePage(c.app());
    QCOMPARE(c.requests(), QStringList { u"|复制到手机|14|*|/sdcard/a.txt"_s });
    QTRY_COMPARE(c.peer.dataReceived, frame::build("aa"));

    QSignalSpy heard(&c.app().link(), &PhoneLink::commandBytesReceived);
    c.peer.sendCommandText(msg::continueRequest());
    QVERIFY(heard.wait());
    QCOMPARE(c.requests().filter(msg::copyToPhone), QStringList {});
    QCOMPARE(c.peer.dataReceived, frame::build("aa"));

    c.peer.sendCommandText(msg::filesReceived.toString());
    QVERIFY(c.sentLast(u"|复制到手机|14|*|/sdcard/b.txt"_s));
    QTRY_COMPARE(c.peer.dataReceived, frame::build("aa") + frame::build("bb"));
    c.peer.sendCommandText(msg::filesReceived.toString());
    QVERIFY(c.sentLast(u"|展开目录|/sdcard/"_s));
}

// Each row: the listed size and the bytes the phone sends. Fault: a file that arrived at
// another size than its listing gave the listed time as its own, so it looked like the
// listed file. It keeps the time it was written.
void TestPhoneConversation::fileUnlikeItsListingKeepsItsWriteTime_data()
{
    QTest::addColumn<QByteArray>("listed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("shorter") << QByteArray("listed ten") << QByteArray("abc");
    QTest::newRow("longer") << QByteArray("abc") << QByteArray("longer than listed");
}

void TestPhoneConversation::fileUnlikeItsListingKeepsItsWriteTime()
{
    QFETCH(QByteArray, listed);
    QFETCH(QByteArray, sent);
    Conversation c(Conversation::Answers::byTest);
    c.phone.addFile(u"/sdcard/a.jpg"_s, listed);
    c.phone.time = u"2024-05-01 13:45:10"_s;
    QVERIFY(c.connect());
    QVERIFY(c.showPhoneFolder(sdcard));
    user::copyPhoneRows(c.app(), { u"a.jpg"_s });
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    user::pasteOnPcPage(c.app());
    QCOMPARE(c.requests(), QStringList { u"|复制到电脑|/sdcard/a.jpg"_s });
    c.peer.sendDataBytes(frame::build(sent));
    QTRY_COMPARE(readFile(c.pcPath(u"a.jpg"_s)), sent);
    QTRY_VERIFY(!c.progress().isVisible());
    const QDateTime modified = QFileInfo(c.pcPath(u"a.jpg"_s)).lastModified();
    QVERIFY2(modified >= before, qPrintable(modified.toString(Qt::ISODate)));
}

// Fault: the add button pressed before the phone had sent any listing silently did
// nothing, whatever folder the path box showed. The path box's folder is stored.
void TestPhoneConversation::favouriteBeforeAnyListing()
{
    Conversation c(Conversation::Answers::byTest);
    QVERIFY(c.connect());
    user::showPhonePage(c.app());
    QLineEdit *box = c.window().phone().pathBox();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, u"/sdcard/DCIM/"_s);
    c.t.prompter.queueText(u"相机"_s);
    c.window().phone().addFavouriteButton()->click();
    QCOMPARE(c.t.prompter.inputTitles, QStringList { u"收藏目录名"_s });
    QCOMPARE(c.app().settings().readSetting(u"收藏手机端目录", u"eq43111644"), u"相机|*|/sdcard/DCIM/;"_s);
}

// Fault: a PC folder pasted where the phone's listing already shows a folder of its name
// asked the phone to create that folder again. Only the folders the phone does not show
// are asked for.
void TestPhoneConversation::folderTheListingShowsIsNotCreated()
{
    Conversation c;
    c.phone.addFile(u"/sdcard/x/old.txt"_s, "old");
    QVERIFY(writeFile(c.pcPath(u"x/in.txt"_s), "in"));
    QVERIFY(writeFile(c.pcPath(u"x/y/deep.txt"_s), "deep"));
    QVERIFY(c.connect());
    QTRY_COMPARE(c.phoneRows(), QStringList { u"x"_s });
    user::copyPcFiles(c.app(), c.pc.path(), { u"x"_s });
    c.t.prompter.queueYesNo(true); // x is overwritten
    c.t.prompter.queueYesNo(false); // later names are asked about
    user::pasteOnPhonePage(c.app());
    QTRY_COMPARE_WITH_TIMEOUT(c.phone.files.value(u"/sdcard/x/y/deep.txt"_s), QByteArray("deep"), settleMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.phone.files.value(u"/sdcard/x/in.txt"_s), QByteArray("in"), settleMs);
    QCOMPARE(c.phone.received.filter(msg::newFolder), QStringList { u"|新建文件夹|/sdcard/x/y/"_s });
}

// Fault: a copy gone on after the phone came back overwrote a file the user had put at
// one of its targets while the phone was away, unasked. The resumed run asks about it.
void TestPhoneConversation::resumedRunAsksAboutNewTargets()
{
    Conversation c;
    c.phone.addFile(u"/sdcard/a.txt"_s, "aaa");
    c.phone.addFile(u"/sdcard/b.txt"_s, "bbb");
    QVERIFY(c.connect());
    QTRY_COMPARE(c.phoneRows(), (QStringList { u"a.txt"_s, u"b.txt"_s }));

    c.phone.dieAt(u"|复制到电脑|/sdcard/b.txt"_s);
    user::copyPhoneRows(c.app(), { u"a.txt"_s, u"b.txt"_s });
    user::pasteOnPcPage(c.app());
    QTRY_VERIFY(c.phone.died());
    QTRY_VERIFY(c.app().link().phoneAddress().isEmpty());
    QCOMPARE(readFile(c.pcPath(u"a.txt"_s)), QByteArray("aaa"));
    QVERIFY(writeFile(c.pcPath(u"b.txt"_s), "mine"));

    c.t.prompter.queueYesNo(true); // go on
    c.t.prompter.queueYesNo(false); // keep b.txt
    RawPeer back(c.t.portBase);
    QVERIFY(c.reconnect(back));
    const QString question = QDir::toNativeSeparators(c.pcPath(u"b.txt"_s)) + u"已存在,是否覆盖?"_s;
    QTRY_VERIFY_WITH_TIMEOUT(
        c.t.prompter.shown.contains(question) || readFile(c.pcPath(u"b.txt"_s)) != "mine", settleMs);
    QVERIFY(settleCommands(c.app().link(), back));
    QCOMPARE(readFile(c.pcPath(u"b.txt"_s)), QByteArray("mine"));
    QVERIFY2(c.t.prompter.shown.contains(question), qPrintable(c.t.prompter.shown.join(u'\n')));
}

QTEST_MAIN(TestPhoneConversation)
#include "tst_phone_conversation.moc"
