#include "CopyCut.h"

#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "state/Clipboard.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QDir>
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
    const PhoneFolderModel &phoneFolder, Clipboard &clipboard, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_pcPane(pcPane)
    , m_phonePane(phonePane)
    , m_phoneFolder(phoneFolder)
    , m_clipboard(clipboard)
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
    const QListView &list = *m_window.pc().list();
    const QDir folder(m_pcPane.currentFolder());
    QList<PcClipEntry> entries;
    for (const int row : selectedRows(list)) {
        const QString name = list.model()->index(row, 0).data().toString();
        entries.append({ folder.filePath(name), name });
    }
    m_clipboard.copyPc(entries);
    m_window.actions().setPasteEnabled(true);
}

void CopyCut::copyPhoneSelection()
{
    m_clipboard.copyPhone(phoneSelection());
    m_window.actions().setPasteEnabled(true);
}

QList<PhoneClipEntry> CopyCut::phoneSelection() const
{
    const QString phoneFolder = m_phonePane.folder();
    QList<PhoneClipEntry> entries;
    for (const int row : selectedRows(*m_window.phone().list())) {
        if (row >= m_phoneFolder.rowCount())
            continue;
        const PhoneRow &entry = m_phoneFolder.row(row);
        entries.append({ phoneFolder + entry.name, entry.isFolder, entry.isFolder ? -1 : entry.size, entry.time });
    }
    return entries;
}

void CopyCut::cut()
{
    if (m_window.currentPage() != MainWindow::phonePage)
        return;
    // Folder rows are cut too: pasted on the PC page, a folder comes whole.
    m_clipboard.cutPhone(phoneSelection());
    if (m_clipboard.phoneCut())
        m_window.actions().setPasteEnabled(true);
}
