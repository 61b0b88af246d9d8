/*
 * Turns the caller's extra header text and cookies into a checked list of request headers, and
 * turns a raw response head and body back into status, headers, cookies and text. buildHeaderBlock
 * appends the defaults the caller did not name, and headerLines splits and validates that block
 * before it goes on the wire. After the transfer, readResponseHead pulls out the status, the
 * Set-Cookie items and Location, and mergeCookies folds the new cookies into the old. bodyText
 * decodes the body by the charset a meta tag declares, or else as GBK.
 */
#include "HttpRules.h"

#include "wire/GbkCodec.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace http {

namespace {

constexpr QStringView crlf = u"\r\n";
constexpr QStringView setCookie = u"Set-Cookie";
constexpr QStringView setCookieColon = u"Set-Cookie:";
constexpr QStringView locationPrefix = u"Location: ";
constexpr qsizetype charsetSearchBytes = 1024;
constexpr qsizetype statusOffset = 9; // "HTTP/1.1 " precedes the status

bool isTokenChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    // Besides letters and digits, these are the only characters a header name may hold.
    return QStringView(u"!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

QString cookieName(QStringView item)
{
    // "sid=7" gives "sid"; an item without '=' is wholly its own name.
    const qsizetype equals = item.indexOf(u'=');
    return (equals < 0 ? item : item.first(equals)).trimmed().toString();
}

// The cookie a "Set-Cookie" line sets: its first name=value pair.
QString cookieOfLine(QStringView line)
{
    // With a ';', the value runs from the marker to the next ';', so "Set-Cookie: sid=7; Path=/"
    // gives "sid=7", and a line without the marker gives nothing. Without a ';', every
    // "Set-Cookie:" is removed and the rest is trimmed.
    if (line.contains(u';')) {
        const qsizetype marker = line.indexOf(setCookieColon, 0, Qt::CaseInsensitive);
        if (marker < 0)
            return {};
        const qsizetype from = marker + setCookieColon.size();
        const qsizetype end = line.indexOf(u';', from);
        return line.mid(from, end < 0 ? -1 : end - from).trimmed().toString();
    }
    QString cookie = line.toString();
    cookie.remove(setCookieColon.toString(), Qt::CaseInsensitive);
    return cookie.trimmed();
}

QByteArrayView upToZeroByte(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

} // namespace

QString buildHeaderBlock(QStringView extraHeaders, QStringView cookies)
{
    QString block;
    // The caller's lines come first; each default is added only when its name appears nowhere in
    // the block so far.
    if (!extraHeaders.isEmpty())
        block = extraHeaders + crlf;
    const auto addUnlessNamed = [&block](QStringView line, QStringView lookFor, Qt::CaseSensitivity cs) {
        if (!block.contains(lookFor, cs))
            block += line + crlf;
    };
    addUnlessNamed(defaultUserAgent, u"User-Agent: ", Qt::CaseInsensitive);
    addUnlessNamed(defaultAccept, u"Accept: ", Qt::CaseInsensitive);
    addUnlessNamed(defaultAcceptEncoding, u"Accept-Encoding: ", Qt::CaseInsensitive);
    addUnlessNamed(defaultAcceptLanguage, u"Accept-Language: ", Qt::CaseInsensitive);
    // Unlike the other checks, this one is case-sensitive and has no space after the colon.
    addUnlessNamed(defaultContentType, u"Content-Type:", Qt::CaseSensitive);
    addUnlessNamed(defaultCacheControl, u"Cache-Control: ", Qt::CaseInsensitive);
    if (!cookies.isEmpty())
        addUnlessNamed(QString(u"Cookie: "_s + cookies), u"Cookie: ", Qt::CaseInsensitive);
    return block;
}

std::optional<QList<HeaderLine>> headerLines(QStringView block)
{
    QList<HeaderLine> lines;
    for (QStringView line : block.split(crlf, Qt::SkipEmptyParts)) {
        // Any line without a colon, or whose name holds a non-token character, fails the whole
        // block; empty lines are skipped.
        const qsizetype colon = line.indexOf(u':');
        // A lone CR or LF would start a header of its own on the wire.
        if (colon < 0 || !isToken(line.first(colon)) || line.contains(u'\r') || line.contains(u'\n'))
            return std::nullopt;
        const QString name = line.first(colon).toString();
        const QString value = line.mid(colon + 1).trimmed().toString();
        const auto same = std::find_if(lines.begin(), lines.end(),
            [&name](const HeaderLine &h) { return h.name.compare(name, Qt::CaseInsensitive) == 0; });
        // A repeated name, compared without case, overwrites the earlier value in place; an empty
        // value removes the earlier line, so "X-A: 1" followed by "X-A:" sends no X-A at all.
        if (value.isEmpty()) {
            if (same != lines.end())
                lines.erase(same);
        } else if (same != lines.end()) {
            same->value = value;
        } else {
            lines.append({ name, value });
        }
    }
    return lines;
}

ResponseHead readResponseHead(QStringView rawHeaders)
{
    ResponseHead head;
    head.headers = rawHeaders.toString();
    const qsizetype firstEnd = rawHeaders.indexOf(crlf);
    // "HTTP/1.1 302 Found" gives "302 Found"; with no CR LF, the whole text counts as the first
    // line.
    head.status = rawHeaders.first(firstEnd < 0 ? rawHeaders.size() : firstEnd).mid(statusOffset).toString();
    // Respelling every casing as "Set-Cookie" lets the case-sensitive test below also catch
    // "set-cookie" lines.
    head.headers.replace(setCookie.toString(), setCookie.toString(), Qt::CaseInsensitive);

    for (QStringView line : QStringView(head.headers).split(crlf)) {
        if (line.contains(setCookie)) {
            const QString cookie = cookieOfLine(line);
            // A bare "Set-Cookie:" sets nothing; an empty item would only leave "; ; " behind.
            if (!cookie.isEmpty())
                head.newCookies += cookie + u"; ";
        }
        // Matched with its space and without case; when several lines match, the last one wins.
        if (line.left(locationPrefix.size()).compare(locationPrefix, Qt::CaseInsensitive) == 0)
            head.location = line.mid(locationPrefix.size()).toString();
    }
    // Drops the trailing "; "; on an empty string it does nothing.
    head.newCookies.chop(2);
    return head;
}

QString mergeCookies(QString &cookies, QString &newCookies)
{
    // Both arguments lose their spaces in place. For example, old "a=1; b=2" and new "b=3" give
    // "b=3; a=1". Items ending in "=deleted" are dropped, and exact repeats are kept only once.
    cookies.remove(u' ');
    newCookies.remove(u' ');
    const QStringList oldItems = cookies.split(u';', Qt::SkipEmptyParts);
    QStringList items = newCookies.split(u';', Qt::SkipEmptyParts);

    QSet<QString> newNames;
    for (const QString &item : std::as_const(items))
        newNames.insert(cookieName(item));
    for (const QString &item : oldItems) {
        if (!newNames.contains(cookieName(item)))
            items.append(item);
    }

    QStringList kept;
    for (const QString &item : std::as_const(items)) {
        if (!item.endsWith(u"=deleted") && !kept.contains(item))
            kept.append(item);
    }
    return kept.join(u"; ");
}

QString declaredCharset(QByteArrayView bodyBytes)
{
    // In '<meta charset="utf-8">' the optional non-word character takes the quote, and "utf-8" is
    // captured.
    static const QRegularExpression metaCharset(u"<meta.+?charset=[^\\w]?([-\\w]+)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QByteArrayView text = upToZeroByte(bodyBytes);
    // Only the first 1024 bytes before any zero byte are searched, decoded as GBK.
    const QString head = gbk::decodeLossy(text.first(std::min(text.size(), charsetSearchBytes)));
    return metaCharset.match(head).captured(1);
}

QString bodyText(const QByteArray &bodyBytes)
{
    const QString charset = declaredCharset(bodyBytes);
    // Exactly these two names mean the page is already in the program's own encoding.
    if (!charset.isEmpty() && charset != u"gbk" && charset != u"gb2312") {
        QStringDecoder decoder(charset.toLatin1().constData());
        // A name the decoder does not know falls through to GBK below.
        if (decoder.isValid()) {
            QString decoded = decoder.decode(bodyBytes);
            const qsizetype zero = decoded.indexOf(QChar(0));
            // Cutting at the first NUL matches the GBK path, which stops at the first zero byte.
            if (zero >= 0)
                decoded.truncate(zero);
            return decoded;
        }
    }
    return gbk::decodeLossy(upToZeroByte(bodyBytes));
}

} // namespace http
