/*
 * Imitates the desktop's drag and drop by sending a drag enter and then a drop straight to a
 * widget; dropFiles() wraps local paths as URLs first.
 */
#include "DesktopDrop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace testing {

bool drop(QWidget &target, const QMimeData &data)
{
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    // A target that refuses the enter, or picks move or link over copy, never gets the drop event.
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction)
        return false;
    QDropEvent dropped(QPointF(at), enter.possibleActions(), &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &dropped);
    return dropped.isAccepted();
}

bool dropFiles(QWidget &target, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    return drop(target, data);
}

} // namespace testing
