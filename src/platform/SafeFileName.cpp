#include "SafeFileName.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>

using namespace Qt::StringLiterals;

namespace safeFileName {

namespace {

bool isDotName(QStringView name)
{
    return name == u"." || name == u"..";
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Windows treats these as devices whatever extension follows ("con.txt" is CON).
bool isDeviceName(QStringView name)
{
    QStringView base = name.left(name.indexOf(u'.')).trimmed();
    if (base.compare(u"CON", Qt::CaseInsensitive) == 0 || base.compare(u"PRN", Qt::CaseInsensitive) == 0
        || base.compare(u"AUX", Qt::CaseInsensitive) == 0 || base.compare(u"NUL", Qt::CaseInsensitive) == 0)
        return true;
    if (base.size() != 4 || base[3] < u'1' || base[3] > u'9')
        return false;
    const QStringView stem = base.first(3);
    return stem.compare(u"COM", Qt::CaseInsensitive) == 0 || stem.compare(u"LPT", Qt::CaseInsensitive) == 0;
}

bool isDriveForm(QStringView name)
{
    return name.size() >= 2 && name[1] == u':' && name[0].isLetter();
}

} // namespace

std::optional<QString> refusal(QStringView name, Rules rules)
{
    if (name.isEmpty())
        return QCoreApplication::translate("safeFileName", "文件名为空");
    if (isDotName(name))
        return QCoreApplication::translate("safeFileName", "文件名不能是 . 或 ..");
    for (const QChar c : name) {
        if (isSeparator(c))
            return QCoreApplication::translate("safeFileName", "文件名含有路径分隔符 / 或 \\");
        if (c.category() == QChar::Other_Control)
            return QCoreApplication::translate("safeFileName", "文件名含有控制字符");
    }
    // The file system counts bytes of its own encoding on POSIX systems, UTF-16 units on
    // Windows.
    if ((rules == Rules::posix ? QFile::encodeName(name.toString()).size() : name.size()) > maxNameLength)
        return QCoreApplication::translate("safeFileName", nameTooLongText);
    if (rules == Rules::posix)
        return std::nullopt;
    if (isDriveForm(name))
        return QCoreApplication::translate("safeFileName", "文件名是驱动器形式");
    for (const QChar c : name) {
        if (QStringView(u"<>:\"|?*").contains(c))
            return QCoreApplication::translate("safeFileName", "文件名含有 <>:\"|?* 中的字符");
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return QCoreApplication::translate("safeFileName", "文件名以点或空格结尾");
    if (isDeviceName(name))
        return QCoreApplication::translate("safeFileName", "文件名是设备名");
    return std::nullopt;
}

std::optional<QString> targetRefusal(QStringView path, Rules rules)
{
    // Both separators split here: a backslash inside the name is refused by refusal()
    // on POSIX, and is a separator on Windows.
    qsizetype nameStart = 0;
    qsizetype componentStart = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i]))
            continue;
        if (isDotName(path.sliced(componentStart, i - componentStart)))
            return QCoreApplication::translate("safeFileName", "文件名不能是 . 或 ..");
        nameStart = componentStart;
        componentStart = i + 1;
    }
    if (rules == Rules::posix) {
        // A backslash is an ordinary character of a POSIX name, so the name starts after
        // the last slash; refusal() then refuses it for the backslash.
        nameStart = path.lastIndexOf(u'/') + 1;
    }
    return refusal(path.sliced(nameStart), rules);
}

} // namespace safeFileName
