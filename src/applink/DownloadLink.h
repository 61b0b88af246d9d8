#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

class Settings;

// The phone program's download link: asked from the maker's web service, whose host is
// a setting, and cached in set.ini.
namespace downloadLink {

inline constexpr QStringView section = u"手机端下载地址";
inline constexpr QStringView cacheKey = u"V7.0"; // the phone program's version the request names
inline constexpr QStringView hostKey = u"服务地址"; // host name or address, optionally ":port"
inline constexpr QStringView servicePath = u"/ruanjianzhuce/vudevadiz.asp";
inline constexpr QByteArrayView requestBody = "caozuo=xiazasjd&banbenhao=V7.0";

// The service's address for a host; empty when no host is set, so nobody is asked.
QString serviceUrl(const Settings &settings);

QString cached(const Settings &settings);
void setCached(Settings &settings, const QString &link);

// What asking for the link came to.
enum class Outcome {
    obtained, // the answer's body is the link
    noAddress, // no service address is set, so nobody was asked
    unreachable, // no answer came: the service could not be reached or did not respond
    noLink, // the service answered with an empty body
};

struct Answer
{
    Outcome outcome = Outcome::noLink;
    QString link; // the whole response body; empty unless obtained
    QString status; // the exchange's status: the answer's status line, or why none came
};

// Sorts the result of one exchange with the service.
Answer answerOf(const QString &body, const QString &status);

} // namespace downloadLink
