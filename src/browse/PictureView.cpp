#include "PictureView.h"

#include "PhoneFolderModel.h"
#include "Thumbnails.h"
#include "fileops/TransferSession.h"
#include "settings/Settings.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QTreeView>

PictureView::PictureView(PhoneFolderModel &folder, PhonePage &page, Thumbnails &thumbnails,
    const TransferSession &transfers, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_page(page)
    , m_thumbnails(thumbnails)
    , m_transfers(transfers)
    , m_settings(settings)
{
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
    // A listing is in the model once its reset is over; the request names its rows.
    connect(&m_folder, &QAbstractItemModel::modelReset, this, [this] {
        if (m_page.pictureViewAction()->isChecked())
            fetchMissing();
    });
    connect(&m_thumbnails, &Thumbnails::runningChanged, this, [this](bool running) {
        if (running)
            m_page.list()->viewport()->setCursor(Qt::BusyCursor);
        else
            m_page.list()->viewport()->unsetCursor();
    });
}

void PictureView::show(bool pictures)
{
    m_folder.showPicturesAsIcons(pictures);
    m_page.showPictures(pictures);
}

void PictureView::fetchMissing()
{
    if (m_transfers.busy() || m_thumbnails.thumbnailsPending() || m_folder.listedFolder().isEmpty())
        return;
    m_thumbnails.request(m_folder.listedFolder(), Thumbnails::Scope::notYetFetched);
}
