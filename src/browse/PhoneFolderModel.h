#pragma once

#include "FileListModel.h"
#include "PictureCache.h"
#include "protocol/Messages.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FileTypeIcons;

// One row of the phone list: everything the page shows or a command needs of it.
struct PhoneRow
{
    QString name;
    bool isFolder = false;
    // The listed size; -1 when the phone gave none or not a number.
    qint64 size = -1;
    QString time;
    // The row's place in the listing, which a sort leaves as it was.
    int listedIndex = -1;

    // The phone sent the name in bytes that are not GBK: it is shown with replacement
    // characters and cannot be named back to the phone.
    bool unreadable() const { return name.contains(QChar::ReplacementCharacter); }
};

// Said when a command would name such a row to the phone.
QString unreadableNameNotice(const QString &name);
// A phone path longer than this is not taken from a listing: it would become the path
// box and go back to the phone in every later request.
inline constexpr qsizetype maxPhonePathLength = 4096;
// A listing shows at most this many rows; the rest is left out and the user told.
inline constexpr qsizetype maxListingRows = 200'000;

// The rows a listing makes: its folders, then its files, each with its own size and
// time (pieces left empty by a doubled separator make no row and take no value).
struct PhoneFolderContent
{
    QList<PhoneRow> rows;
    int folderCount = 0;
    // Entries beyond maxListingRows that make no row.
    qsizetype rowsLeftOut = 0;
    // The folder the listing is of: the parent of its last folder entry, or of its
    // first file entry when there is one; none for an empty listing or one whose folder
    // could not be named back to the phone.
    std::optional<QString> listedFolder;
    // Every file row has its time: a listing with fewer times shows none at all.
    bool timesCoverFiles = false;
    // With a folder asked for: the entries that are not its plain children, as listed.
    QStringList notChildren;
};

// Pure: a listing's size section as numbers, -1 for a piece that is not a size.
QList<qint64> listedSizes(const QStringList &sizeTexts);
// Pure: the time a phone listing gives for a file ("2024-05-01 13:45:10" and the like,
// local time); nothing when the text is not one it can read.
std::optional<QDateTime> listedTime(const QString &text);

// Pure: the rows of a listing. sizes (from listedSizes) and times are the listing's own
// value sections, or the earlier ones where this listing leaves them out. With
// childrenOf (a folder ending in "/"), only its plain children make rows: entries whose
// parent is that folder as listed and whose name is not empty, "." or "..".
PhoneFolderContent phoneFolderContent(const msg::DirectoryListing &listing, const QList<qint64> &sizes,
    const QStringList &times, const std::optional<QString> &childrenOf = std::nullopt);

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
