#pragma once

#include <QObject>
#include <QPointer>

class EditActions;
class PhoneFolderModel;
class PhonePage;
class PhonePane;
class PictureWindow;
class Settings;
class Thumbnails;
class TransferSession;

// The phone page's picture view: the folder as a grid of its pictures, the file rows
// showing the phone's thumbnails. Entering the view, and each folder listed while it
// shows, asks the phone for the pictures not fetched yet (as "缩略图" does, but never
// during a transfer, whose frames share the data channel). While pictures are on their
// way the grid shows a busy pointer. Ctrl+plus and Ctrl+minus step through the picture
// sizes, a picture opened (double click, Enter) shows large, and the list's own modes
// leave the view. The view chosen and its size are kept in set.ini, where the next start
// opens.
class PictureView final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView section = u"窗口";
    static constexpr QStringView viewKey = u"手机图片视图";
    static constexpr QStringView shownValue = u"1";
    static constexpr QStringView hiddenValue = u"0";
    // The picture's width in pixels, one of PhonePage::pictureSizes.
    static constexpr QStringView sizeKey = u"图片大小";

    PictureView(PhoneFolderModel &folder, PhonePage &page, PhonePane &pane, EditActions &actions,
        Thumbnails &thumbnails, const TransferSession &transfers, Settings &settings, QObject *parent = nullptr);

    // One size larger (steps 1) or smaller (-1), within the sizes there are.
    void stepPictureSize(int steps);
    // The window of the picture shown large, once one was opened.
    PictureWindow *pictureWindow() const;

private:
    void show(bool pictures);
    void fetchMissing();
    void openLarge(int row);

    PhoneFolderModel &m_folder;
    PhonePage &m_page;
    Thumbnails &m_thumbnails;
    const TransferSession &m_transfers;
    Settings &m_settings;
    QPointer<PictureWindow> m_pictureWindow;
};
