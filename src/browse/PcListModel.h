#pragma once

#include <QStandardItemModel>

#include <functional>

// The PC list's rows. Dragged, they carry the URLs of their files, as the desktop's own
// file views do, so the phone page and other programs can take them.
class PcListModel final : public QStandardItemModel
{
    Q_OBJECT

public:
    using FolderSource = std::function<QString()>;

    // folder: the folder the rows are entries of.
    explicit PcListModel(FolderSource folder, QObject *parent = nullptr);

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    FolderSource m_folder;
};
