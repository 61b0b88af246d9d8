/*
 * Test helper that drives the app against a scripted raw peer playing the phone, on the command
 * link and optionally the data link. The constructor starts the app and counts the command bytes
 * its link receives. requests() waits until that count catches up with what the peer sent, then
 * round-trips a marker to collect only the commands sent since its last call. The free helpers
 * consume an expected request off the end of the peer's received commands. openPhoneFolder() first
 * answers any listing that connect() left unanswered.
 */
#include "AppWithPeer.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "protocol/Messages.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "wire/PhoneLink.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

AppWithPeer::AppWithPeer()
    : peer(t.portBase)
{
    t.start();
    // requests() compares this running total with peer.commandBytesSent to know that every word
    // the phone sent has been heard.
    QObject::connect(&t.app->link(), &PhoneLink::commandBytesReceived, &t.app->link(),
        [this](const QByteArray &bytes) { m_commandBytesHeard += bytes.size(); });
}

bool takeRequest(RawPeer &peer, const QString &request)
{
    if (!QTest::qWaitFor([&peer, &request] { return peer.commandTexts().endsWith(request); }))
        return false;
    // Trims the matched frame off the end of the buffer, so a later wait for the same text needs a
    // new request.
    peer.commandReceived.chop(testing::commandFrame(request).size());
    return true;
}

bool settleCommands(PhoneLink &pc, RawPeer &peer)
{
    const QString marker = QStringLiteral("|marker|");
    // Returns true only once the marker arrives, so every command sent before it has already
    // reached the peer.
    return pc.sendCommand(marker) && takeRequest(peer, marker);
}

bool dropStartFolderRequest(RawPeer &peer)
{
    return takeRequest(peer, msg::expandDirRequest(PhonePane::startFolder));
}

bool answerListingRequest(RawPeer &peer, const QString &folder, const QString &listing)
{
    if (!takeRequest(peer, msg::expandDirRequest(folder)))
        return false;
    // The program asks nothing more of the phone until it has this answer.
    peer.sendCommandText(listing);
    return true;
}

bool answerStartFolderRequest(RawPeer &peer)
{
    return answerListingRequest(peer, PhonePane::startFolder.toString());
}

bool AppWithPeer::connect(bool withData, bool answerFirstListing)
{
    // A phone is asked for the start folder, one that comes back for the folder shown.
    const QString shown = t.app->phonePane().folder();
    // With an empty shown folder, the start folder is asked. Otherwise the first call expects no
    // request (empty string), and later calls expect the shown folder again.
    const QString asked
        = shown.isEmpty() ? PhonePane::startFolder.toString() : (std::exchange(m_connected, true) ? shown : QString());
    m_connected = true;
    if (!peer.connectCommand() || !QTest::qWaitFor([this] { return !t.app->link().phoneAddress().isEmpty(); }))
        return false;
    // The spy is made before the answer is sent, so a fast model reset is not missed.
    QSignalSpy answered(&t.app->phoneFolder(), &QAbstractItemModel::modelReset);
    if (!asked.isEmpty() && !answerFirstListing) {
        if (!takeRequest(peer, msg::expandDirRequest(asked)))
            return false;
        // openPhoneFolder() later sends an empty reply for this request before asking for another
        // folder.
        m_firstListingUnanswered = true;
    } else if (!asked.isEmpty() && (!answerListingRequest(peer, asked) || !answered.wait())) {
        return false;
    }
    return !withData
        || (peer.connectData() && QTest::qWaitFor([this] { return !t.app->link().phoneDataAddress().isEmpty(); }));
}

QStringList AppWithPeer::requests()
{
    // What the phone said before has been heard, and acted on, first.
    if (!QTest::qWaitFor([this] { return m_commandBytesHeard >= peer.commandBytesSent; }))
        return { QStringLiteral("(the phone's words not heard)") };
    const QString marker = QStringLiteral("|marker|");
    t.app->link().sendCommand(marker);
    // The count tells this call's marker from the one before.
    if (!QTest::qWaitFor([this, &marker] {
            const QStringList texts = peer.commandTexts();
            return texts.size() > m_requestsSeen && texts.endsWith(marker);
        }))
        return { QStringLiteral("(marker missing)") };
    // For example, if 3 requests were seen and the texts are now [a, b, c, d, e, marker], mid
    // gives [d, e, marker], the count becomes 6 to include the marker, and removeLast leaves [d,
    // e].
    QStringList texts = peer.commandTexts().mid(m_requestsSeen);
    m_requestsSeen += int(texts.size());
    texts.removeLast();
    return texts;
}

bool AppWithPeer::sentLast(const QString &text)
{
    return QTest::qWaitFor([this, &text] { return peer.commandTexts().endsWith(text); });
}

bool AppWithPeer::openPhoneFolder(const QString &folder, const QString &listing)
{
    // A phone answers every request: the first one too, before the next one's.
    if (std::exchange(m_firstListingUnanswered, false))
        peer.sendCommandText(QString());
    user::openPhoneFolder(app(), folder);
    if (!takeRequest(peer, msg::expandDirRequest(folder)))
        return false;
    QSignalSpy shown(&app().phoneFolder(), &QAbstractItemModel::modelReset);
    peer.sendCommandText(listing);
    return shown.wait();
}

QStringList AppWithPeer::phoneRows()
{
    return testing::phoneRows(app());
}

bool AppWithPeer::hasPictures()
{
    const PhoneFolderModel &folder = t.app->phoneFolder();
    for (int row = 0; row < folder.rowCount(); ++row) {
        if (!folder.picture(row).isNull())
            return true;
    }
    return false;
}

MainWindow &AppWithPeer::window()
{
    return t.app->window();
}
