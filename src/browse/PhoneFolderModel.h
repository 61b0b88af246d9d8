#pragma once

#include "FileListModel.h"
#include "PictureCache.h"
#include "protocol/ListingContent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FileTypeIcons;

// Said when a command would name such a row to the phone.
QString unreadableNameNotice(const QString &name);

// The phone folder's one owner: the folder the phone listed last and its rows, folder
// rows first, and the folder a navigation asked for. The rows stand in the listing's
// order until the details view sorts them by a column. Icons are looked up only for the
// rows a view draws.
class PhoneFolderModel final : public FileListModel
{
    Q_OBJECT

public:
    PhoneFolderModel(FileTypeIcons &icons, QObject *parent = nullptr);

    // Rows dragged out of the phone list carry this type: only the PC page takes them.
    static constexpr QLatin1StringView rowsMimeType { "application/x-dozozadur-phone-rows" };

    int rowCount(const QModelIndex &parent = {}) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An edit of the editable row's caption is reported, not applied: the phone renames
    // and its next listing shows the result.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The folder of the listing shown, ending in "/"; empty before the first. Commands
    // name phone paths from it, never from the path box.
    const QString &listedFolder() const { return m_listedFolder; }
    // A navigation asked the phone for folder: an empty listing next, which names no
    // path, shows as that folder. Empty when no answer is awaited.
    const QString &requestedFolder() const { return m_requestedFolder; }
    void setRequestedFolder(const QString &folder) { m_requestedFolder = folder; }
    // Shows a listing of the phone: its rows and its folder (its own, else the one asked
    // for, else the one shown before). Returns how many entries it left out beyond
    // maxListingRows.
    qsizetype show(const msg::DirectoryListing &listing);
    // The phone has gone: its rows go and no answer is awaited. The folder stays, so a
    // returning phone is asked for it again.
    void clear();
    // Rows shown ahead of the phone's listing, which replaces them.
    void append(const QList<PhoneRow> &rows);

    const PhoneRow &row(int row) const { return m_rows.at(row); }
    // phoneDirCount: the folder rows at the top.
    int folderCount() const { return m_folderCount; }
    int fileCount() const { return int(m_rows.size()) - m_folderCount; }
    bool isFolderRow(int row) const { return row < m_folderCount; }
    bool timesCoverFiles() const { return m_timesCoverFiles; }
    // File number k (from 0) is the k-th file of the listing, wherever a sort put its row.
    const PhoneRow &listedFile(int fileNumber) const;
    // The thumbnails of the folder listed, kept with the folder while the program runs.
    // A null picture records that the phone has none for the file.
    void setPicture(int fileNumber, const QImage &picture);
    QImage picture(int row) const;
    // The phone has answered for the picture of a file row (and the file has not changed
    // since).
    bool pictureFetched(const PhoneRow &row) const;
    // The picture view: file rows show their pictures in place of their type's icon.
    void showPicturesAsIcons(bool pictures);

Q_SIGNALS:
    void captionEdited(const QString &caption);

protected:
    QList<roworder::Facts> rowFacts() const override;
    QList<int> unsortedOrder() const override;
    void permuteRows(const QList<int> &positions) override;

private:
    void replace(PhoneFolderContent content);
    void indexListedRows();

    FileTypeIcons &m_icons;
    QList<PhoneRow> m_rows;
    // The row of each listed entry: m_rowOfListed[row(r).listedIndex] == r.
    QList<int> m_rowOfListed;
    int m_folderCount = 0;
    bool m_timesCoverFiles = false;
    QString m_listedFolder;
    QString m_requestedFolder;
    // The listing's value sections, kept for a later listing that leaves them out.
    QList<qint64> m_listedSizes;
    QStringList m_listedTimes;
    PictureCache m_pictures;
    bool m_picturesAsIcons = false;
};
