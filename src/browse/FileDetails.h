#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class PhoneFolderModel;
class PhonePage;
class PicturePreview;
struct PhoneRow;

// Pure: a size as the details show it: bytes up to 1024 ("1024B"), then kilobytes up to
// and including 1048576 bytes, then megabytes, to the nearest tenth, halves up ("1.5K").
// Empty for an unknown size.
QString sizeText(qint64 bytes);
// Pure: the details of a file row; withTime is false when the listing lacked times.
QString detailsText(const PhoneRow &row, bool withTime);

// Resting the pointer on a file row of the phone list shows its details as a tip and,
// once thumbnails have been fetched, its picture in a preview just above the pointer. In
// the picture view's grid the tip alone shows.
class FileDetails final : public QObject
{
    Q_OBJECT

public:
    FileDetails(PhoneFolderModel &folder, PhonePage &page, QWidget *tabControl, QObject *parent = nullptr);

    // The row under the pointer changed (-1: none); pointer in screen coordinates.
    void hover(int row, QPoint pointer);
    void closePreview();

    // The file row whose details were shown last, as its row plus 1; 0 for none.
    int lastHoverItem() const { return m_lastHoverItem; }
    QString tipText() const { return m_tipText; }
    PicturePreview *preview() const { return m_preview; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTip(const QString &text, QPoint pointer);

    PhoneFolderModel &m_folder;
    PhonePage &m_page;
    QWidget *m_tabControl;
    PicturePreview *m_preview;
    int m_lastHoverItem = 0;
    int m_rowUnderPointer = -1;
    QString m_tipText;
};
