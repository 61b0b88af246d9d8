#include "DropUpload.h"

#include "Paste.h"
#include "PcTreeWalk.h"
#include "protocol/PhoneNames.h"
#include "browse/PhoneFolderModel.h"
#include "prompt/Prompter.h"
#include "session/ConnectionManager.h"
#include "state/Clipboard.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeView>

using namespace Qt::StringLiterals;

DropUpload::DropUpload(MainWindow &window, ConnectionManager &connection, PhoneFolderModel &phoneFolder, Paste &paste,
    Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_connection(connection)
    , m_phoneFolder(phoneFolder)
    , m_paste(paste)
    , m_prompter(prompter)
{
    // Every control without a drop of its own hands drops on to the window.
    m_window.installEventFilter(this);
}

QStringList DropUpload::localFiles(const QDropEvent &event) const
{
    // Rows dragged within the PC page would only come back where they started.
    if (event.source() == m_window.pc().list() && m_window.currentPage() == MainWindow::pcPage)
        return {};
    QStringList paths;
    for (const QUrl &url : event.mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool DropUpload::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != &m_window || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    // Drag enter and drag move events are drop events too, with the same data.
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList paths = localFiles(*drop);
    if (paths.isEmpty()) {
        drop->ignore();
        return true;
    }
    // Without a phone the drop still lands: it offers to connect.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        upload(paths);
    return true;
}

void DropUpload::upload(const QStringList &paths)
{
    if (!m_connection.guard())
        return;
    const QList<PcClipEntry> entries = phoneNames::pcEntries(paths, m_prompter);
    if (entries.isEmpty())
        return;
    m_window.setCurrentPage(MainWindow::phonePage);
    if (!pcTree::holdsFolder(paths)) {
        // Shown at once; the phone's listing at the end of the upload replaces them.
        QList<PhoneRow> rows;
        for (const PcClipEntry &entry : std::as_const(entries))
            rows.append({ entry.name, false, QFileInfo(entry.path).size(), {} });
        m_phoneFolder.append(rows);
    }
    m_paste.uploadDropped(entries);
}
