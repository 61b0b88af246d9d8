#include "AppWithPeer.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

#include "link/PhoneLink.h"

#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>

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

QStringList AppWithPeer::requests()
{
    const QString marker = QStringLiteral("|marker|");
    t.app->link().sendCommand(marker);
    // The marker of the previous call may still be the last text: this one must follow it.
    if (!QTest::qWaitFor([this, &marker] {
            const QStringList texts = peer.commandTexts();
            return texts.size() > m_seenRequests && texts.endsWith(marker);
        }))
        return { QStringLiteral("(marker missing)") };
    QStringList texts = peer.commandTexts().mid(m_seenRequests);
    m_seenRequests += texts.size();
    texts.removeLast();
    return texts;
}

void AppWithPeer::showPcFolder(const QString &folder)
{
    QTreeView *tree = window().pc().folderTree();
    tree->setCurrentIndex(static_cast<QFileSystemModel *>(tree->model())->index(folder));
}
