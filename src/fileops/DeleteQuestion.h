#pragma once

#include <QString>
#include <QStringList>

// The texts under a delete question, on either page: how many entries go and where, then
// their names. Pure.
namespace deleteQuestion {

// The question names this many of the entries it is about, and counts the rest.
inline constexpr qsizetype maxNamed = 10;

// "将删除 n 项:" and the names: the entries go for good.
QString deletionText(const QStringList &names);
// "将移到回收站 n 项:" and the names: the entries go to the desktop's trash.
QString trashText(const QStringList &names);
// A folder's line in a question about deleting for good: its name and how many files it
// holds, sub-folders included.
QString folderLine(const QString &name, int files);

} // namespace deleteQuestion
