#include "AppWithPeer.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

#include "link/Frame.h"
#include "link/GbkCodec.h"
#include "link/PhoneLink.h"

#include <QTest>

using namespace Qt::StringLiterals;

AppWithPeer::AppWithPeer()
    : peer(t.portBase)
{
    t.start();
}

bool dropStartFolderRequest(RawPeer &peer)
{
    const QString request = u"|展开目录|"_s + PhonePane::startFolder;
    if (!QTest::qWaitFor([&peer] { return !peer.commandTexts().isEmpty(); })
        || peer.commandTexts().constFirst() != request)
        return false;
    peer.commandReceived.remove(0, frame::build(gbk::encodeLossy(request)).size());
    return true;
}

bool AppWithPeer::connect(bool withData)
{
    const bool asksStartFolder = window().phone().folder().isEmpty();
    if (!peer.connectCommand() || !QTest::qWaitFor([this] { return !t.app->link().phoneAddress().isEmpty(); })
        || (asksStartFolder && !dropStartFolderRequest(peer)))
        return false;
    return !withData
        || (peer.connectData() && QTest::qWaitFor([this] { return !t.app->link().phoneDataAddress().isEmpty(); }));
}

MainWindow &AppWithPeer::window()
{
    return t.app->window();
}
