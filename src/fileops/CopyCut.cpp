#include "CopyCut.h"

#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "link/DataRouter.h"
#include "link/Messages.h"
#include "state/DownloadRunState.h"
#include "state/PendingLists.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The selected rows of a list, in ascending order.
QList<int> selectedRows(const QListView &list)
{
    QList<int> rows;
    if (!list.selectionModel())
        return rows;
    for (const QModelIndex &index : list.selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
} // namespace

CopyCut::CopyCut(MainWindow &window, const PcPane &pcPane, const PhonePane &phonePane,
    const PhoneFolderModel &phoneFolder, PendingLists &pending, DownloadRunState &download, DataRouter &dataRouter,
    QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pcPane(pcPane)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_pending(pending)
    , m_download(download)
    , m_dataRouter(dataRouter)
{
}

void CopyCut::copy()
{
    if (m_window.currentPage() == MainWindow::phonePage)
        copyPhoneSelection();
    else
        copyPcSelection();
}

void CopyCut::copyPcSelection()
{
    m_pending.pcSourcePaths.clear();
    m_pending.pcNames.clear();
    m_pending.pcHeaderList.clear();
    const QListView &list = *m_window.pc().list();
    const QDir folder(m_pcPane.currentFolder());
    const QString phoneFolder = m_phonePane.folder();
    QStringList lines;
    for (const int row : selectedRows(list)) {
        const QString name = list.model()->index(row, 0).data().toString();
        const QString path = folder.filePath(name);
        const QFileInfo info(path);
        m_pending.pcSourcePaths.append(path);
        m_pending.pcNames.append(name);
        // A file gone since it was listed is announced empty; its frame will be empty. A
        // folder's line is never announced: its files are, when it is pasted.
        lines.append(msg::copyToPhoneLine(info.isFile() ? info.size() : 0, phoneFolder, name));
    }
    m_pending.pcHeaderList = lines.join(msg::lineSeparator);
    endCopy();
}

void CopyCut::copyPhoneSelection()
{
    // The receive state of the data channel starts afresh.
    m_download.receivedCount = 0;
    m_download.localTargets.clear();
    m_download.localTargetSizes.clear();
    m_dataRouter.reset();

    recordPhoneSelection();
    endCopy();
}

QStringList CopyCut::recordPhoneSelection()
{
    const QString phoneFolder = m_phonePane.folder();
    QStringList paths;
    m_pending.phoneClipSizes.clear();
    m_pending.phoneClipFolders.clear();
    for (const int row : selectedRows(*m_window.phone().list())) {
        if (row >= m_phoneFolder.rowCount())
            continue;
        const PhoneRow &entry = m_phoneFolder.row(row);
        paths.append(phoneFolder + entry.name);
        m_pending.phoneClipSizes.append(entry.isFolder ? -1 : entry.size);
        if (entry.isFolder)
            m_pending.phoneClipFolders.append(paths.last());
    }
    m_pending.phoneClipText = paths.join(msg::lineSeparator);
    m_pending.pcNames.clear();
    return paths;
}

void CopyCut::endCopy()
{
    m_pending.clipSourceTag.clear();
    m_pending.phoneCutList.clear();
    m_window.actions().setPasteEnabled(true);
}

void CopyCut::cut()
{
    if (m_window.currentPage() != MainWindow::phonePage)
        return;
    // Folder rows are cut too: pasted on the PC page, a folder comes whole.
    m_pending.phoneCutList = recordPhoneSelection();
    m_pending.clipSourceTag = u"手机"_s;
    if (!m_pending.phoneCutList.isEmpty())
        m_window.actions().setPasteEnabled(true);
}
