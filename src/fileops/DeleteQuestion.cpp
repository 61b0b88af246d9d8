/*
 * Builds the texts of a delete question: a heading that counts every entry, then at most maxNamed
 * names, then one line that counts the rest.
 */
#include "DeleteQuestion.h"

#include <QCoreApplication>

#include <algorithm>

namespace deleteQuestion {

namespace {
QString listed(const QString &heading, const QStringList &names)
{
    if (names.isEmpty())
        return QCoreApplication::translate("DeleteQuestion", "没有选中任何文件。");
    // With 13 names, the first 10 are listed and one further line counts the other 3.
    QStringList lines = names.first(std::min(names.size(), maxNamed));
    if (names.size() > maxNamed)
        lines.append(
            QCoreApplication::translate("DeleteQuestion", "……以及另外 %n 项", nullptr, int(names.size() - maxNamed)));
    return heading + lines.join(u'\n');
}
} // namespace

QString deletionText(const QStringList &names)
{
    // The heading's count covers all names, even those left unlisted.
    return listed(QCoreApplication::translate("DeleteQuestion", "将删除 %n 项:\n", nullptr, int(names.size())), names);
}

QString trashText(const QStringList &names)
{
    return listed(
        QCoreApplication::translate("DeleteQuestion", "将移到回收站 %n 项:\n", nullptr, int(names.size())), names);
}

QString folderLine(const QString &name, int files)
{
    // %n takes the file count and %1 the folder's name.
    return QCoreApplication::translate("DeleteQuestion", "%1/(含 %n 个文件)", nullptr, files).arg(name);
}

} // namespace deleteQuestion
