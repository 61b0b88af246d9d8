#pragma once

#include <QObject>

class PhoneFolderModel;
class PhonePage;
class Settings;
class Thumbnails;
class TransferSession;

// The phone page's picture view: file rows show the phone's thumbnails as large icons.
// Entering the view, and each folder listed while it shows, asks the phone for the
// pictures not fetched yet (as "缩略图" does, but never during a transfer, whose frames
// share the data channel). While pictures are on their way the list shows a busy pointer.
// The view chosen is kept in set.ini and is where the next start opens.
class PictureView final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView section = u"窗口";
    static constexpr QStringView viewKey = u"手机图片视图";
    static constexpr QStringView shownValue = u"1";
    static constexpr QStringView hiddenValue = u"0";

    PictureView(PhoneFolderModel &folder, PhonePage &page, Thumbnails &thumbnails, const TransferSession &transfers,
        Settings &settings, QObject *parent = nullptr);

private:
    void show(bool pictures);
    void fetchMissing();

    PhoneFolderModel &m_folder;
    PhonePage &m_page;
    Thumbnails &m_thumbnails;
    const TransferSession &m_transfers;
    Settings &m_settings;
};
