#include "FileDetails.h"

#include "PhoneFolderModel.h"
#include "PicturePreview.h"
#include "protocol/Messages.h"
#include "ui/PhonePage.h"

#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kilobyte = 1024;
constexpr qint64 megabyte = 1024 * 1024;

// bytes / unit to one decimal, halves up, without going through floating point, so
// every 64-bit size reads right.
QString tenths(qint64 bytes, qint64 unit)
{
    qint64 whole = bytes / unit;
    qint64 tenth = ((bytes % unit) * 10 + unit / 2) / unit;
    if (tenth == 10) {
        ++whole;
        tenth = 0;
    }
    return QString::number(whole) + u'.' + QString::number(tenth);
}
} // namespace

QString sizeText(qint64 bytes)
{
    if (bytes < 0)
        return {};
    if (bytes > megabyte)
        return tenths(bytes, megabyte) + u'M';
    if (bytes > kilobyte)
        return tenths(bytes, kilobyte) + u'K';
    return QString::number(bytes) + u'B';
}

QString detailsText(const PhoneRow &row, bool withTime)
{
    QString text = FileDetails::tr("文件名:%1").arg(row.name) + u"\r\n"_s + FileDetails::tr("大小:%1").arg(sizeText(row.size));
    if (withTime)
        text += u"\r\n"_s + FileDetails::tr("修改时间:%1").arg(row.time);
    return text;
}

FileDetails::FileDetails(PhoneFolderModel &folder, PhonePage &page, QWidget *tabControl, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_page(page)
    , m_tabControl(tabControl)
    , m_preview(new PicturePreview(page.window()))
{
    QTreeView *list = m_page.list();
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    list->viewport()->installEventFilter(this);
    m_page.grid()->viewport()->installEventFilter(this);
    m_tabControl->setMouseTracking(true);
    m_tabControl->installEventFilter(this);
    // A new listing, or a sort, puts other rows under the pointer.
    const auto rowsMoved = [this] {
        m_rowUnderPointer = -1;
        closePreview();
    };
    connect(&m_folder, &QAbstractItemModel::modelReset, this, rowsMoved);
    connect(&m_folder, &QAbstractItemModel::layoutChanged, this, rowsMoved);
}

void FileDetails::hover(int row, QPoint pointer)
{
    if (row < 0 || row >= m_folder.rowCount() || m_folder.isFolderRow(row)) {
        closePreview();
        showTip({}, pointer);
        return;
    }
    const PhoneRow &entry = m_folder.row(row);
    if (row + 1 != m_lastHoverItem) {
        if (const QImage picture = m_folder.picture(row); !picture.isNull())
            m_preview->showPicture(picture, pointer);
        else
            closePreview();
        m_lastHoverItem = row + 1;
    }
    // The tip goes last: a window shown after it would take it away again.
    showTip(detailsText(entry, m_folder.timesCoverFiles()), pointer);
}

void FileDetails::closePreview()
{
    m_preview->hide();
    // The row is remembered only while its preview shows: back on it, the preview opens again.
    m_lastHoverItem = 0;
}

void FileDetails::showTip(const QString &text, QPoint pointer)
{
    m_tipText = text;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(pointer, text, m_page.list()->viewport());
}

bool FileDetails::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_tabControl && type == QEvent::MouseMove) {
        closePreview();
    } else if (watched == m_page.grid()->viewport() && type == QEvent::ToolTip) {
        // The grid shows the pictures already: its rows have their details as a tip only.
        const auto *help = static_cast<QHelpEvent *>(event);
        const int row = m_page.grid()->indexAt(help->pos()).row();
        if (row >= 0 && !m_folder.isFolderRow(row))
            QToolTip::showText(help->globalPos(), detailsText(m_folder.row(row), m_folder.timesCoverFiles()),
                m_page.grid()->viewport());
        else
            QToolTip::hideText();
        return true;
    } else if (watched == m_page.list()->viewport() && type == QEvent::ToolTip) {
        // The list would ask its rows for a tip, find none and hide ours.
        if (!m_tipText.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_tipText, m_page.list()->viewport());
        return true;
    } else if (watched == m_page.list()->viewport() && (type == QEvent::MouseMove || type == QEvent::Leave)) {
        const auto *mouse = type == QEvent::MouseMove ? static_cast<QMouseEvent *>(event) : nullptr;
        const int row = mouse ? m_page.list()->indexAt(mouse->position().toPoint()).row() : -1;
        if (row != m_rowUnderPointer) {
            m_rowUnderPointer = row;
            hover(row, mouse ? mouse->globalPosition().toPoint() : QCursor::pos());
        }
    }
    return QObject::eventFilter(watched, event);
}
