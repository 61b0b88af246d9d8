#include "AppWithPeer.h"

#include "app/AppState.h"

#include <QTest>

AppWithPeer::AppWithPeer()
    : peer(t.portBase)
{
    t.start();
}

bool AppWithPeer::connect(bool withData)
{
    if (!peer.connectCommand() || !QTest::qWaitFor([this] { return !state().phoneAddress.isEmpty(); }))
        return false;
    return !withData || (peer.connectData() && QTest::qWaitFor([this] { return !state().phoneDataAddress.isEmpty(); }));
}

AppState &AppWithPeer::state()
{
    return t.app->state();
}

MainWindow &AppWithPeer::window()
{
    return t.app->window();
}
