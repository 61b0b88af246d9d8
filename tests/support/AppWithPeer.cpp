#include "AppWithPeer.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"

#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>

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
    const bool asksStartFolder = t.app->phonePane().folder().isEmpty();
    if (!peer.connectCommand() || !QTest::qWaitFor([this] { return !t.app->link().phoneAddress().isEmpty(); })
        || (asksStartFolder && !dropStartFolderRequest(peer)))
        return false;
    return !withData
        || (peer.connectData() && QTest::qWaitFor([this] { return !t.app->link().phoneDataAddress().isEmpty(); }));
}

QStringList AppWithPeer::requests()
{
    const QString marker = QStringLiteral("|marker|");
    t.app->link().sendCommand(marker);
    // The count tells this call's marker from the one before.
    if (!QTest::qWaitFor([this, &marker] {
            const QStringList texts = peer.commandTexts();
            return texts.size() > m_requestsSeen && texts.endsWith(marker);
        }))
        return { QStringLiteral("(marker missing)") };
    QStringList texts = peer.commandTexts().mid(m_requestsSeen);
    m_requestsSeen += int(texts.size());
    texts.removeLast();
    return texts;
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

void AppWithPeer::showPcFolder(const QString &folder)
{
    QTreeView *tree = window().pc().folderTree();
    tree->setCurrentIndex(static_cast<QFileSystemModel *>(tree->model())->index(folder));
}
