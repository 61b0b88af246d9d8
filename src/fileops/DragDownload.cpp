#include "DragDownload.h"

#include "CopyCut.h"
#include "Paste.h"
#include "browse/PhoneFolderModel.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>

DragDownload::DragDownload(MainWindow &window, CopyCut &copyCut, Paste &paste, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_copyCut(copyCut)
    , m_paste(paste)
{
    QTreeView *phoneList = m_window.phone().list();
    phoneList->setDragEnabled(true);
    phoneList->setDragDropMode(QAbstractItemView::DragOnly);
    // Drops on the PC page's controls come up to the window; installed last, this filter
    // sees them before the drop upload does.
    m_window.installEventFilter(this);
}

bool DragDownload::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != &m_window || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasFormat(QString(PhoneFolderModel::rowsMimeType)))
        return QObject::eventFilter(watched, event);
    // Back on the phone page the rows would only return where they started.
    if (m_window.currentPage() != MainWindow::pcPage) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        m_copyCut.copyPhoneSelection();
        m_paste.paste();
    }
    return true;
}
