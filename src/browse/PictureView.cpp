#include "PictureView.h"

#include "FileDetails.h"
#include "PhoneFolderModel.h"
#include "PhonePane.h"
#include "Thumbnails.h"
#include "fileops/TransferSession.h"
#include "settings/Settings.h"
#include "ui/EditActions.h"
#include "ui/PhonePage.h"
#include "ui/PictureWindow.h"

#include <QAction>
#include <QListView>
#include <QShortcut>
#include <QTreeView>

PictureView::PictureView(PhoneFolderModel &folder, PhonePage &page, PhonePane &pane, EditActions &actions,
    Thumbnails &thumbnails, const TransferSession &transfers, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_page(page)
    , m_thumbnails(thumbnails)
    , m_transfers(transfers)
    , m_settings(settings)
{
    const int width = m_settings.readSetting(section, sizeKey).toInt();
    for (int size = 0; size < int(std::size(PhonePage::pictureSizes)); ++size) {
        if (PhonePage::pictureSizes[size].width() == width)
            m_page.setPictureSize(size);
    }
    if (m_settings.readSetting(section, viewKey) == shownValue) {
        m_page.pictureViewAction()->setChecked(true);
        show(true);
    }
    connect(m_page.pictureViewAction(), &QAction::toggled, this, [this](bool pictures) {
        show(pictures);
        m_settings.writeSetting(section, viewKey, pictures ? shownValue : hiddenValue);
        if (pictures)
            fetchMissing();
    });
    // The list's own modes are the list's: choosing one on the phone page leaves the grid.
    for (QAction *mode : { actions.listMode(), actions.detailsMode() }) {
        connect(mode, &QAction::triggered, this, [this] {
            if (m_page.isVisible())
                m_page.pictureViewAction()->setChecked(false);
        });
    }
    // Shortcuts of a hidden widget do not fire: these act only while the grid shows.
    const auto bindSize = [this](const QList<QKeySequence> &keys, int steps) {
        for (const QKeySequence &key : keys) {
            auto *shortcut = new QShortcut(key, m_page.grid());
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, steps] { stepPictureSize(steps); });
        }
    };
    // Ctrl+= is Ctrl+plus without the shift that plus needs on many keyboards.
    bindSize({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) }, 1);
    bindSize({ QKeySequence(Qt::CTRL | Qt::Key_Minus) }, -1);
    connect(&pane, &PhonePane::pictureOpened, this, &PictureView::openLarge);
    // A listing is in the model once its reset is over; the request names its rows.
    connect(&m_folder, &QAbstractItemModel::modelReset, this, [this] {
        if (m_page.pictureViewAction()->isChecked())
            fetchMissing();
    });
    connect(&m_thumbnails, &Thumbnails::runningChanged, this, [this](bool running) {
        for (QAbstractItemView *view :
            { static_cast<QAbstractItemView *>(m_page.grid()), static_cast<QAbstractItemView *>(m_page.list()) }) {
            if (running)
                view->viewport()->setCursor(Qt::BusyCursor);
            else
                view->viewport()->unsetCursor();
        }
    });
}

void PictureView::show(bool pictures)
{
    m_folder.showPicturesAsIcons(pictures);
    m_page.showPictures(pictures);
}

void PictureView::stepPictureSize(int steps)
{
    const int before = m_page.pictureSize();
    m_page.setPictureSize(before + steps);
    if (m_page.pictureSize() != before)
        m_settings.writeSetting(
            section, sizeKey, QString::number(PhonePage::pictureSizes[m_page.pictureSize()].width()));
}

void PictureView::fetchMissing()
{
    if (m_transfers.busy() || m_thumbnails.thumbnailsPending() || m_folder.listedFolder().isEmpty())
        return;
    m_thumbnails.request(m_folder.listedFolder(), Thumbnails::Scope::notYetFetched);
}

PictureWindow *PictureView::pictureWindow() const
{
    return m_pictureWindow;
}

void PictureView::openLarge(int row)
{
    if (!m_pictureWindow)
        m_pictureWindow = new PictureWindow(m_page.window());
    const PhoneRow &entry = m_folder.row(row);
    m_pictureWindow->showPicture(m_folder.picture(row), entry.name, detailsText(entry, m_folder.timesCoverFiles()));
}
