#pragma once

#include "FileListModel.h"

#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QString>

class FileTypeIcons;

// The PC list's rows: the entries of one folder, folders first, in natural name order
// until the details view sorts by another column. Icons are looked up only for the rows
// a view draws. Dragged, rows carry the URLs of their files, as the desktop's own file
// views do, so the phone page and other programs can take them.
class PcListModel final : public FileListModel
{
    Q_OBJECT

public:
    explicit PcListModel(FileTypeIcons &icons, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An edit of the editable row's caption is reported, not applied: the rename on disk
    // decides, and the folder listed again shows the result.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // Replaces the rows by the entries of folder, telling folders by isFolder.
    void show(const QString &folder, const QList<QFileInfo> &entries, const QList<bool> &isFolder);
    // The folder the rows are entries of.
    const QString &folder() const { return m_folder; }
    QString name(int row) const { return m_rows.at(row).entry.fileName(); }
    QString path(int row) const { return m_rows.at(row).entry.filePath(); }
    bool isFolderRow(int row) const { return m_rows.at(row).folder; }
    // The row showing name, -1 for none.
    int rowOf(const QString &name) const;

Q_SIGNALS:
    void captionEdited(const QString &oldName, const QString &newName);

protected:
    QList<roworder::Facts> rowFacts() const override;
    QList<int> unsortedOrder() const override;
    void permuteRows(const QList<int> &positions) override;

private:
    struct Row
    {
        QFileInfo entry;
        bool folder = false;
        mutable QIcon icon; // null until a view draws the row
    };

    FileTypeIcons &m_icons;
    QString m_folder;
    QList<Row> m_rows;
};
