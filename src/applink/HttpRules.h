#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The text rules of the HTTP client, kept apart from the transfer so each one can be
// checked on its own: the request header block, how a block becomes header lines, what
// is read from the response header text, the cookie merge and the body text.
namespace http {

// The browser-like lines added to every request unless the caller's lines already
// carry that header.
inline constexpr QStringView defaultUserAgent
    = u"User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
inline constexpr QStringView defaultAccept = u"Accept: text/html, application/xhtml+xml, */*";
inline constexpr QStringView defaultAcceptEncoding = u"Accept-Encoding: gbk, GB2312";
inline constexpr QStringView defaultAcceptLanguage = u"Accept-Language: zh-cn";
inline constexpr QStringView defaultContentType = u"Content-Type: application/x-www-form-urlencoded";
inline constexpr QStringView defaultCacheControl = u"Cache-Control: no-cache";

// The caller's extra lines (CR LF between them, none at the end) followed by each default
// line the block does not yet name, every line ending in CR LF. The cookie line is added
// only for non-empty cookies. "Content-Type:" is looked for with its letter case, the
// other names without.
QString buildHeaderBlock(QStringView extraHeaders, QStringView cookies);

struct HeaderLine
{
    QString name;
    QString value;
    friend bool operator==(const HeaderLine &, const HeaderLine &) = default;
};

// The header lines a block puts on a request when it is added in one go with
// "add or replace": a later line of the same name (any letter case) replaces the value of
// the earlier one in its place, a line with an empty value removes it, empty lines are
// skipped. nullopt when a line is not a header ("Name: value" with a name of token
// characters and no stray CR or LF), so the whole block is refused.
std::optional<QList<HeaderLine>> headerLines(QStringView block);

// What the client reads from the raw response header text (status line first, CR LF
// after every line).
struct ResponseHead
{
    QString headers; // the raw text with each "Set-Cookie" name spelled exactly so
    QString status; // the status line from its tenth character, e.g. "200 OK"
    QString newCookies; // the cookies the response sets, joined by "; "
    std::optional<QString> location; // the last "Location: " line's value, if any
};
ResponseHead readResponseHead(QStringView rawHeaders);

// Merges the cookies sent with the cookies a response set; the result is the cookie text
// to send next time. Both inputs come back without spaces; cookies set to "deleted" are
// dropped.
QString mergeCookies(QString &cookies, QString &newCookies);

// The character set a page declares in a meta tag within its first 1024 bytes (read as
// GBK, up to a zero byte); empty when it declares none.
QString declaredCharset(QByteArrayView bodyBytes);

// The response body as text: read as GBK up to the first zero byte, or decoded from the
// character set the page declares when that is a known one other than "gbk"/"gb2312".
QString bodyText(const QByteArray &bodyBytes);

} // namespace http
