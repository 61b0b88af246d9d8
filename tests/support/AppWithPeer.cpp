#include "AppWithPeer.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

#include "link/PhoneLink.h"

#include <QTest>

AppWithPeer::AppWithPeer()
    : peer(t.portBase)
{
    t.start();
}

bool AppWithPeer::connect(bool withData)
{
    if (!peer.connectCommand() || !QTest::qWaitFor([this] { return !t.app->link().phoneAddress().isEmpty(); }))
        return false;
    return !withData
        || (peer.connectData() && QTest::qWaitFor([this] { return !t.app->link().phoneDataAddress().isEmpty(); }));
}

MainWindow &AppWithPeer::window()
{
    return t.app->window();
}
