/*
 * Decides whether a name can travel in a request and builds the notices for names and files left
 * out. pcEntries keeps the paths whose file names pass and reports the rest in a single notice.
 */
#include "PhoneNames.h"

#include "prompt/Prompter.h"
#include "protocol/Messages.h"
#include "wire/GbkCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace phoneNames {

bool requestCanCarry(QStringView text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(msg::pairSeparator) && gbk::canEncode(text);
}

QString notSentText(const QStringList &names)
{
    return QCoreApplication::translate("phoneNames", "以下名称含有无法发送给手机的字符,未发送:\n") + names.join(u'\n');
}

QList<PcClipEntry> pcEntries(const QStringList &paths, Prompter &prompter)
{
    QStringList notSent;
    QList<PcClipEntry> entries;
    for (const QString &path : paths) {
        const QFileInfo entry(path);
        // Only the final name is checked; the folder part of the path stays on the PC.
        if (requestCanCarry(entry.fileName()))
            entries.append({ entry.filePath(), entry.fileName() });
        else
            notSent.append(QDir::toNativeSeparators(path));
    }
    // No notice when every name passed.
    if (!notSent.isEmpty())
        prompter.inform(notSentText(notSent));
    return entries;
}

QString tooLargeText(const QStringList &paths)
{
    return QCoreApplication::translate("phoneNames", "以下文件不小于 2 GiB,手机无法接收,没有复制:\n") + paths.join(u'\n');
}

} // namespace phoneNames
