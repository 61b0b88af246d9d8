/*
 * Turns the selection on the page in view into clipboard entries: PC rows as path and name, phone
 * rows as full phone path, folder flag, size and time. Copy works on either page, while cut works
 * only on the phone page. Copy always enables paste; cut enables it only when the clipboard then
 * reports a phone cut.
 */
#include "CopyCut.h"

#include "browse/PcListModel.h"
#include "browse/PcPane.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "state/Clipboard.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QTreeView>

using namespace Qt::StringLiterals;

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
    const PcListModel &model = m_pcPane.model();
    QList<PcClipEntry> entries;
    for (const int row : filelist::selectedRows(*m_window.pc().list()))
        entries.append({ model.path(row), model.name(row) });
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
    for (const int row : filelist::selectedRows(*m_window.phone().list())) {
        // A selected row that the folder model does not hold gives no entry.
        if (row >= m_phoneFolder.rowCount())
            continue;
        const PhoneRow &entry = m_phoneFolder.row(row);
        // A folder entry takes -1 as its size, whatever its row holds.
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
    // Paste is enabled only if the clipboard took the cut; otherwise it stays as it was.
    if (m_clipboard.phoneCut())
        m_window.actions().setPasteEnabled(true);
}
