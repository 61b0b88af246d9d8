/*
 * Checks that text can travel in a phone request and words the notice for names that cannot.
 */
#include "PhoneNames.h"

#include "link/GbkCodec.h"
#include "link/Messages.h"

using namespace Qt::StringLiterals;

namespace phoneNames {

bool requestCanCarry(QStringView text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(msg::pairSeparator) && gbk::canEncode(text);
}

QString notSentText(const QStringList &names)
{
    return u"以下名称含有无法发送给手机的字符,未发送:\n"_s + names.join(u'\n');
}

} // namespace phoneNames
