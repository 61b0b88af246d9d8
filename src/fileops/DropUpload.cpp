#include "DropUpload.h"

#include "PcTreeWalk.h"
#include "PhoneNames.h"
#include "UploadRun.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "link/ConnectionManager.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "state/PendingLists.h"
#include "state/TransferRunState.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QListView>
#include <QMimeData>

using namespace Qt::StringLiterals;

DropUpload::DropUpload(MainWindow &window, ConnectionManager &connection, PhonePane &phonePane,
    PhoneFolderModel &phoneFolder, PendingLists &pending, TransferRunState &run, PhoneLink &link, UploadRun &uploadRun,
    ProgressWindow &progress, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_connection(connection)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_pending(pending)
    , m_run(run)
    , m_link(link)
    , m_uploadRun(uploadRun)
    , m_progress(progress)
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
    if (m_uploadRun.treeRunning()) {
        m_prompter.inform(UploadRun::busyText());
        return;
    }
    if (pcTree::holdsFolder(paths)) {
        QStringList names;
        for (const QString &path : paths)
            names.append(QFileInfo(path).fileName());
        m_window.setCurrentPage(MainWindow::phonePage);
        m_uploadRun.uploadTree(paths, names, m_phonePane.folder(), m_phoneFolder);
        return;
    }
    QList<QFileInfo> files;
    QStringList notSent;
    for (const QString &path : paths) {
        const QFileInfo entry(path);
        if (!phoneNames::requestCanCarry(entry.fileName()))
            notSent.append(QDir::toNativeSeparators(path));
        else
            files.append(entry);
    }
    if (!notSent.isEmpty())
        m_prompter.inform(phoneNames::notSentText(notSent));
    // Nothing to send leaves a pending copy and a running upload alone.
    if (files.isEmpty())
        return;

    m_window.setCurrentPage(MainWindow::phonePage);
    const QString phoneFolder = m_phonePane.folder();
    m_run.uploadIndex = 0;
    m_pending.pcSourcePaths.clear();
    m_pending.pcNames.clear();
    QStringList lines;
    QList<PhoneRow> rows;
    for (const QFileInfo &file : std::as_const(files)) {
        m_pending.pcSourcePaths.append(file.filePath());
        m_pending.pcNames.append(file.fileName());
        lines.append(msg::copyToPhoneLine(file.size(), phoneFolder, file.fileName()));
        rows.append({ file.fileName(), false, file.size(), {}, {} });
    }
    m_pending.pcHeaderList = lines.join(msg::lineSeparator);
    // Shown at once; the phone's listing at the end of the upload replaces them.
    m_phoneFolder.append(rows);
    startUpload(phoneFolder);
}

void DropUpload::startUpload(const QString &phoneFolder)
{
    qint64 total = 0;
    for (const QString &path : std::as_const(m_pending.pcSourcePaths))
        total += QFileInfo(path).size();
    if (!m_uploadRun.start(phoneFolder, total)) {
        // Nothing was announced: no reply of the phone may send these files.
        m_uploadRun.forget();
        m_prompter.inform(phoneNames::notSentText({ phoneFolder }));
    }
}
