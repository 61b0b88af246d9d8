/*
 * Drives the real application against a phone peer that serves a temporary folder. The constructor
 * starts the application and builds the first peer. connect() starts the peer and waits on the
 * application's link and on a reset of the phone list's model. open() navigates the phone pane and
 * waits for the next such reset. After replacePhone(), connect() has to run before the new peer
 * serves anything.
 */
#include "AppWithPhonePeer.h"

#include "PhonePeer.h"
#include "TestPorts.h"
#include "browse/PhonePane.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "wire/PhoneLink.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {
constexpr int waitMs = 20000;
}

AppWithPhonePeer::AppWithPhonePeer(const QString &identifier)
    : m_identifier(identifier)
{
    t.start();
    replacePhone();
}

AppWithPhonePeer::~AppWithPhonePeer() = default;

void AppWithPhonePeer::replacePhone()
{
    // The assignment destroys the old peer, if there is one, and the new peer serves the same
    // phoneRoot under the same identifier.
    phone = std::make_unique<PhonePeer>(phoneRoot.path(), m_identifier, testing::loopbackNetwork(t.portBase));
}

bool AppWithPhonePeer::connect()
{
    // Once the start folder has been shown, no listing is on its way.
    QSignalSpy startFolderShown(window().phone().list()->model(), &QAbstractItemModel::modelReset);
    return phone->start()
        && QTest::qWaitFor(
            [&] {
                return phone->isConnected() && !app().link().phoneAddress().isEmpty()
                    && !app().link().phoneDataAddress().isEmpty() && !startFolderShown.isEmpty();
            },
            waitMs);
}

bool AppWithPhonePeer::open(const QString &phoneFolder)
{
    QSignalSpy shown(window().phone().list()->model(), &QAbstractItemModel::modelReset);
    app().phonePane().goTo(phoneFolder);
    return shown.wait(waitMs);
}

MainWindow &AppWithPhonePeer::window()
{
    return t.app->window();
}

ProgressWindow &AppWithPhonePeer::progress()
{
    return t.app->progressWindow();
}
