#include "RowOrder.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace roworder {

QString header(int column)
{
    switch (column) {
    case nameColumn:
        return QCoreApplication::translate("roworder", "名称");
    case sizeColumn:
        return QCoreApplication::translate("roworder", "大小");
    case modifiedColumn:
        return QCoreApplication::translate("roworder", "修改时间");
    case typeColumn:
        return QCoreApplication::translate("roworder", "类型");
    default:
        return {};
    }
}

QString typeText(const QString &name, bool folder)
{
    if (folder)
        return QCoreApplication::translate("roworder", "文件夹");
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name that only starts with a dot (".profile") has no extension.
    if (dot <= 0 || dot == name.size() - 1)
        return QCoreApplication::translate("roworder", "文件");
    return QCoreApplication::translate("roworder", "%1 文件").arg(name.sliced(dot + 1).toUpper());
}

QVariant alignment(int column)
{
    if (column == sizeColumn || column == modifiedColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QCollator naturalOrder()
{
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QList<int> sorted(const QList<Facts> &rows, int column, Qt::SortOrder order)
{
    // One sort key per row: a long folder is sorted without comparing names again and again.
    const QCollator collator = naturalOrder();
    std::vector<QCollatorSortKey> names;
    names.reserve(rows.size());
    for (const Facts &row : rows)
        names.push_back(collator.sortKey(row.name));
    std::vector<QCollatorSortKey> types;
    if (column == typeColumn) {
        types.reserve(rows.size());
        for (const Facts &row : rows)
            types.push_back(collator.sortKey(typeText(row.name, row.folder)));
    }
    // Negative: a before b in ascending order.
    const auto compare = [&](int a, int b) -> int {
        const Facts &x = rows.at(a);
        const Facts &y = rows.at(b);
        switch (column) {
        case sizeColumn:
            if (x.size != y.size)
                return x.size < y.size ? -1 : 1;
            break;
        case modifiedColumn:
            if (x.modified != y.modified)
                return x.modified < y.modified ? -1 : 1;
            break;
        case typeColumn:
            if (const int byType = types[a].compare(types[b]); byType != 0)
                return byType;
            break;
        default:
            break;
        }
        return names[a].compare(names[b]);
    };

    QList<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        // Folders lead in both directions, as the desktop's file managers keep them.
        if (rows.at(a).folder != rows.at(b).folder)
            return rows.at(a).folder;
        const int byColumn = compare(a, b);
        return order == Qt::AscendingOrder ? byColumn < 0 : byColumn > 0;
    });
    return positions;
}

} // namespace roworder
