#include "PcListModel.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

PcListModel::PcListModel(FolderSource folder, QObject *parent)
    : QStandardItemModel(parent)
    , m_folder(std::move(folder))
{
}

QStringList PcListModel::mimeTypes() const
{
    return { u"text/uri-list"_s };
}

QMimeData *PcListModel::mimeData(const QModelIndexList &indexes) const
{
    // The order of the rows, not of the clicks that selected them.
    QModelIndexList rows = indexes;
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    const QDir folder(m_folder());
    QList<QUrl> urls;
    for (const QModelIndex &index : std::as_const(rows))
        urls.append(QUrl::fromLocalFile(folder.filePath(index.data().toString())));
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}
