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

// Asks the service at that address for the link: the whole response body, or empty when
// the exchange fails. Blocks the caller while the caller's event loop keeps running.
QString fetch(const QString &url);

} // namespace downloadLink
