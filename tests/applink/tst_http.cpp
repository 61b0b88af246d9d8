// The HTTP client: its text rules as tables, and whole exchanges with a real server and a
// real proxy on loopback.
#include "LocalPeers.h"
#include "TestPorts.h"
#include "applink/HttpClient.h"
#include "applink/HttpRules.h"
#include "wire/GbkCodec.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One exchange through a client of its own, waited for here (the program never waits):
// the outputs are copied back into `x`, and the body text is the result.
QString exchange(HttpExchange &x)
{
    // A fresh client for each call, so a client left running by one row can never refuse the
    // request of the next.
    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::finished);
    // A false return means the request was not taken at all. The marker status makes the later
    // status comparison fail with a readable value instead of a stale one.
    if (!client.request(x)) {
        x.status = u"<not started>"_s;
        return {};
    }
    // The spy's wait runs the event loop for up to 120 s, which is how the client's finished
    // signal gets delivered to this thread.
    if (!finished.wait(120000)) {
        x.status = u"<no answer>"_s;
        return {};
    }
    // The whole exchange is replaced by the client's copy, so fields the client leaves alone (such
    // as the preset "before" in failures) come back as given.
    x = client.exchange();
    return client.result();
}

} // namespace

using HeaderList = QList<http::HeaderLine>;
// Registering the type lets the headerLines table hold an optional list in a column and read it
// back with QFETCH.
Q_DECLARE_METATYPE(std::optional<HeaderList>)

class TestHttp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void headerBlock_data();
    void headerBlock();
    void headerLines_data();
    void headerLines();
    void responseHead_data();
    void responseHead();
    void mergeCookies_data();
    void mergeCookies();
    void bodyText_data();
    void bodyText();

    void methodsAndDefaultHeaders_data();
    void methodsAndDefaultHeaders();
    void statusLineAndRedirects();
    void cookiesFromTheServer();
    void cookieOptionAcrossRedirects();
    void declaredCharsetOverTheWire();
    void basicCredentials();
    void proxyWithCredentials();
    void failures_data();
    void failures();
    void cutBodyKeepsStatusLine();
    void cancelledTransferStops();
    void callerKeepsRunning();
    void deletingAbandonsTheTransfer();

private:
    QString url(QStringView path) const { return u"http://127.0.0.1:%1%2"_s.arg(m_serverPort).arg(path); }

    quint16 m_serverPort = 0;
    quint16 m_proxyPort = 0;
    // Three consecutive ports from one base: server, proxy, and one left unbound for the
    // connection-refused row.
    quint16 m_freePort = 0;
    // Working directory handed to the proxy when it starts; checked valid before use.
    QTemporaryDir m_dir;
    testing::PeerProcess m_server;
    testing::PeerProcess m_proxy;
};

// QtTest runs this before any test function and before each function's data table, so
// failures_data can already read the ports set here.
void TestHttp::initTestCase()
{
    const quint16 base = testing::freePortBase();
    m_serverPort = base;
    m_proxyPort = quint16(base + 1);
    m_freePort = quint16(base + 2); // nothing listens here
    QVERIFY(m_dir.isValid());
    QVERIFY(testing::startHttpServer(m_server, m_serverPort));
    // The proxy demands these credentials, and proxyWithCredentials sends the same pair.
    QVERIFY(testing::startProxy(m_proxy, m_dir, m_proxyPort, u"puser"_s, u"ppass"_s));
}

void TestHttp::cleanupTestCase()
{
    // Peers stop in the reverse order of starting.
    m_proxy.stop();
    m_server.stop();
}

// --- text rules -------------------------------------------------------------------

void TestHttp::headerBlock_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("cookies");
    QTest::addColumn<QString>("expected");

    // Each default line ends in CRLF; the expected block is these six in this fixed order, with
    // user lines first and the cookie line last.
    const QString ua = http::defaultUserAgent + u"\r\n";
    const QString accept = http::defaultAccept + u"\r\n";
    const QString encoding = http::defaultAcceptEncoding + u"\r\n";
    const QString language = http::defaultAcceptLanguage + u"\r\n";
    const QString type = http::defaultContentType + u"\r\n";
    const QString cache = http::defaultCacheControl + u"\r\n";
    const QString defaults = ua + accept + encoding + language + type + cache;

    QTest::newRow("nothing given: the defaults in order") << QString() << QString() << defaults;
    QTest::newRow("cookies come last") << QString() << u"a=1; b=2"_s << QString(defaults + u"Cookie: a=1; b=2\r\n");
    // The user-agent match ignores letter case: the given line leads and the default User-Agent is
    // dropped, leaving five defaults.
    QTest::newRow("own user agent in lower case is kept")
        << u"user-agent: X"_s << QString()
        << QString(u"user-agent: X\r\n"_s + accept + encoding + language + type + cache);
    // Unlike user-agent, a lower-case content-type does not displace the default, so both appear:
    // the given line, then all six defaults.
    QTest::newRow("content-type must match its letter case")
        << u"content-type: text/plain"_s << QString() << QString(u"content-type: text/plain\r\n"_s + defaults);
    QTest::newRow("own Content-Type replaces the default")
        << u"Content-Type: text/plain"_s << QString()
        << QString(u"Content-Type: text/plain\r\n"_s + ua + accept + encoding + language + cache);
    // A header counts only by its whole name: Accept-Encoding drops the default encoding line but
    // the default Accept stays.
    QTest::newRow("Accept-Encoding alone does not count as Accept")
        << u"Accept-Encoding: br"_s << QString()
        << QString(u"Accept-Encoding: br\r\n"_s + ua + accept + language + type + cache);
    // A cookie line in the extra headers, in any case, suppresses the cookies argument entirely;
    // "a=1" appears nowhere in the result.
    QTest::newRow("own cookie line wins over the cookies")
        << u"COOKIE: z=9"_s << u"a=1"_s << QString(u"COOKIE: z=9\r\n"_s + defaults);
}

void TestHttp::headerBlock()
{
    QFETCH(QString, extra);
    QFETCH(QString, cookies);
    QFETCH(QString, expected);
    QCOMPARE(http::buildHeaderBlock(extra, cookies), expected);
}

void TestHttp::headerLines_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<std::optional<HeaderList>>("expected");

    // Values are trimmed after the colon, so "B:2" and "A: 1" both give bare values.
    QTest::newRow("plain lines") << u"A: 1\r\nB:2\r\n"_s
                                 << std::optional(HeaderList { { u"A"_s, u"1"_s }, { u"B"_s, u"2"_s } });
    // The later line keeps the earlier line's position and name spelling but takes the new value:
    // content-type stays first, before X.
    QTest::newRow("a later line replaces in place, any case")
        << u"content-type: text/plain\r\nX: 1\r\nContent-Type: application/x-www-form-urlencoded\r\n"_s
        << std::optional(
               HeaderList { { u"content-type"_s, u"application/x-www-form-urlencoded"_s }, { u"X"_s, u"1"_s } });
    // "a:" with nothing after it deletes the earlier "A" entry, matched without regard to case.
    QTest::newRow("an empty value removes")
        << u"A: 1\r\nB: 2\r\na:\r\n"_s << std::optional(HeaderList { { u"B"_s, u"2"_s } });
    // The blank line is dropped, and the last line is accepted without a closing CRLF.
    QTest::newRow("empty lines are skipped")
        << u"A: 1\r\n\r\nB: 2"_s << std::optional(HeaderList { { u"A"_s, u"1"_s }, { u"B"_s, u"2"_s } });
    // One bad line rejects the whole block: the result is nullopt, not the good lines alone.
    QTest::newRow("no colon: refused") << u"A: 1\r\nnot a header\r\n"_s << std::optional<HeaderList>();
    QTest::newRow("space in the name: refused") << u"Bad Name: 1\r\n"_s << std::optional<HeaderList>();
    // A CR or LF of its own cannot smuggle a second header through.
    QTest::newRow("bare line feed: refused") << u"A: 1\nInjected: 2\r\n"_s << std::optional<HeaderList>();
}

void TestHttp::headerLines()
{
    QFETCH(QString, block);
    QFETCH(std::optional<HeaderList>, expected);
    QCOMPARE(http::headerLines(block), expected);
}

void TestHttp::responseHead_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("newCookies");
    // Location is optional; "-" stands for none, matched through value_or in responseHead.
    QTest::addColumn<QString>("location"); // "-": none

    // "HTTP/1.1 " is nine characters, so the status is the rest of the first line from index 9:
    // "200 OK". The raw head comes back unchanged.
    QTest::newRow("status from the tenth character")
        << u"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n"_s << u"200 OK"_s << u"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n"_s
        << QString() << u"-"_s;
    QTest::newRow("redirect with location")
        << u"HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n"_s << u"302 Found"_s
        << u"HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n"_s << QString() << u"/next"_s;
    QTest::newRow("the last location wins, any case")
        << u"HTTP/1.1 301 Moved\r\nLocation: /a\r\nLOCATION: /b\r\n\r\n"_s << u"301 Moved"_s
        << u"HTTP/1.1 301 Moved\r\nLocation: /a\r\nLOCATION: /b\r\n\r\n"_s << QString() << u"/b"_s;
    // Every spelling is rewritten to "Set-Cookie" in the returned headers. Each header gives the
    // text before its first ';', trimmed: " c=3 ;x" yields "c=3", and the pairs are joined by ";
    // ".
    QTest::newRow("Set-Cookie respelled, first pairs taken")
        << u"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nset-cookie: b=2\r\nSET-COOKIE:  c=3 ;x\r\n\r\n"_s
        << u"200 OK"_s
        << u"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\nSet-Cookie:  c=3 ;x\r\n\r\n"_s
        << u"a=1; b=2; c=3"_s << u"-"_s;
    // An empty Set-Cookie adds no empty item, so the result is just "a=1", not "; a=1".
    QTest::newRow("an empty Set-Cookie sets nothing")
        << u"HTTP/1.1 200 OK\r\nSet-Cookie:\r\nSet-Cookie: a=1\r\n\r\n"_s << u"200 OK"_s
        << u"HTTP/1.1 200 OK\r\nSet-Cookie:\r\nSet-Cookie: a=1\r\n\r\n"_s << u"a=1"_s << u"-"_s;
    // A first line shorter than the status offset gives an empty status, with no failure.
    QTest::newRow("short status line") << u"HTTP/1.1\r\n\r\n"_s << QString() << u"HTTP/1.1\r\n\r\n"_s << QString()
                                       << u"-"_s;
}

void TestHttp::responseHead()
{
    QFETCH(QString, raw);
    QFETCH(QString, status);
    QFETCH(QString, headers);
    QFETCH(QString, newCookies);
    QFETCH(QString, location);
    const http::ResponseHead head = http::readResponseHead(raw);
    QCOMPARE(head.status, status);
    QCOMPARE(head.headers, headers);
    QCOMPARE(head.newCookies, newCookies);
    QCOMPARE(head.location.value_or(u"-"_s), location);
}

void TestHttp::mergeCookies_data()
{
    QTest::addColumn<QString>("cookies");
    QTest::addColumn<QString>("newCookies");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QString>("cookiesAfter");
    QTest::addColumn<QString>("newCookiesAfter");

    // New cookies go first; a new value of "deleted" removes that name. Both inputs are passed by
    // reference and come back with the spaces after ';' removed, which the last two columns check.
    QTest::newRow("deleted cookie goes, new value wins")
        << u"a=0; c=3"_s << u"a=1; c=deleted"_s << u"a=1"_s << u"a=0;c=3"_s << u"a=1;c=deleted"_s;
    // Worked case: new y=5 and z=6 lead, then old x=1; old y=2 is dropped because y was replaced.
    QTest::newRow("new first, then the old ones not replaced")
        << u"x=1; y=2"_s << u"y=5; z=6"_s << u"y=5; z=6; x=1"_s << u"x=1;y=2"_s << u"y=5;z=6"_s;
    // The split is at the first '=' only, so "t=a=b" keeps the value "a=b".
    QTest::newRow("names compare after trimming, values keep their '='")
        << u"t=a=b"_s << u"u=1"_s << u"u=1; t=a=b"_s << u"t=a=b"_s << u"u=1"_s;
    // Repeated identical items appear once, and an item with no '=' such as "b" is kept.
    QTest::newRow("identical items once")
        << u"a=1; a=1; b"_s << QString() << u"a=1; b"_s << u"a=1;a=1;b"_s << QString();
    QTest::newRow("nothing new keeps the old") << u"a=1"_s << QString() << u"a=1"_s << u"a=1"_s << QString();
    // Empty inputs give an empty merge.
    QTest::newRow("nothing at all") << QString() << QString() << QString() << QString() << QString();
}

void TestHttp::mergeCookies()
{
    QFETCH(QString, cookies);
    QFETCH(QString, newCookies);
    QFETCH(QString, merged);
    QFETCH(QString, cookiesAfter);
    QFETCH(QString, newCookiesAfter);
    QCOMPARE(http::mergeCookies(cookies, newCookies), merged);
    QCOMPARE(cookies, cookiesAfter);
    QCOMPARE(newCookies, newCookiesAfter);
}

void TestHttp::bodyText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    const QString chinese = u"中文页面"_s;
    // Builds a page whose meta tag declares the given charset before the content bytes.
    const auto page = [](const char *charset, const QByteArray &content) -> QByteArray {
        return QByteArray("<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=") + charset
            + "\"></head>" + content;
    };
    const QByteArray utf8Page = page("utf-8", chinese.toUtf8());
    // With no charset declaration the bytes are read as GBK.
    QTest::newRow("no declaration: GBK") << gbk::encodeLossy(chinese) << chinese;
    // A declared utf-8 decodes the whole body as UTF-8, the declaration included.
    QTest::newRow("utf-8 declared") << utf8Page << QString::fromUtf8(utf8Page);
    // The short form charset="utf-8", with the name in quotes, is recognised as well.
    QTest::newRow("quoted name") << QByteArray("<meta charset=\"utf-8\">" + chinese.toUtf8())
                                 << QString(u"<meta charset=\"utf-8\">"_s + chinese);
    QTest::newRow("gb2312 declared: as read")
        << page("gb2312", gbk::encodeLossy(chinese)) << gbk::decodeLossy(page("gb2312", gbk::encodeLossy(chinese)));
    QTest::newRow("GBK in capitals decodes as GBK too")
        << page("GBK", gbk::encodeLossy(chinese)) << gbk::decodeLossy(page("GBK", gbk::encodeLossy(chinese)));
    // A charset name that cannot be used falls back to the GBK reading.
    QTest::newRow("unknown charset: GBK reading") << page("no-such-set", gbk::encodeLossy(chinese))
                                                  << gbk::decodeLossy(page("no-such-set", gbk::encodeLossy(chinese)));
    // Decoding stops at the first zero byte, so "def" is lost.
    QTest::newRow("a zero byte ends the text") << QByteArray("abc\0def", 7) << u"abc"_s;
    // 1024 leading spaces push the declaration beyond the scanned window, so GBK is used even
    // though UTF-8 is declared.
    const QByteArray late = QByteArray(1024, ' ') + page("utf-8", chinese.toUtf8());
    QTest::newRow("declaration past 1024 bytes is not seen") << late << gbk::decodeLossy(late);
}

void TestHttp::bodyText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(http::bodyText(body), text);
}

// --- exchanges with the real server ----------------------------------------------------

void TestHttp::methodsAndDefaultHeaders_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("verb");

    // Row names give the number the client takes for each verb; 7 is outside the known range and
    // falls back to GET.
    QTest::newRow("0 GET") << 0 << u"GET"_s;
    QTest::newRow("1 POST") << 1 << u"POST"_s;
    QTest::newRow("2 HEAD") << 2 << u"HEAD"_s;
    QTest::newRow("3 PUT") << 3 << u"PUT"_s;
    QTest::newRow("7 means GET") << 7 << u"GET"_s;
}

void TestHttp::methodsAndDefaultHeaders()
{
    QFETCH(int, method);
    QFETCH(QString, verb);

    HttpExchange x;
    x.url = url(u"/echo?q=1");
    x.method = method;
    // HEAD goes without a body; every other method sends the seven bytes that the Content-Length
    // check below expects.
    x.body = method == HttpExchange::head ? QByteArray() : QByteArray("k=v&n=1");
    x.extraHeaders = u"X-Test: yes"_s;
    // The /echo path answers with the request it received as its body, which is what the line
    // checks below read.
    const QString result = exchange(x);

    QCOMPARE(x.status, u"200 OK"_s);
    QVERIFY(x.responseHeaders.startsWith(u"HTTP/1.1 200 OK\r\n"));
    // The server names the verb it saw in an X-Method response header, which also holds for HEAD,
    // where there is no body.
    QVERIFY(x.responseHeaders.contains(u"\r\nX-Method: "_s + verb + u"\r\n"));
    QVERIFY(x.responseHeaders.endsWith(u"\r\n\r\n"));
    if (method == HttpExchange::head) {
        QVERIFY(result.isEmpty());
        return;
    }
    // The echo page declares no charset, so the result is the body bytes read as GBK.
    QCOMPARE(result, gbk::decodeLossy(x.bodyBytes));
    const QStringList lines = result.split(u"\r\n"_s);
    // Path and query go into the request line unchanged.
    QCOMPARE(lines.first(), QString(verb + u" /echo?q=1 HTTP/1.1"));
    for (QStringView line : { http::defaultUserAgent, http::defaultAccept, http::defaultAcceptEncoding,
             http::defaultAcceptLanguage, http::defaultContentType, http::defaultCacheControl }) {
        QVERIFY2(lines.contains(line.toString()), qPrintable(line.toString()));
    }
    QVERIFY(lines.contains(u"X-Test: yes"_s));
    QVERIFY(lines.contains(u"Content-Length: 7"_s));
    // With no cookies given, no Cookie line is sent, and the client adds no Expect line before the
    // body.
    QVERIFY(!result.contains(u"Cookie:"));
    QVERIFY(!result.contains(u"Expect:"));
    QVERIFY(result.endsWith(u"\r\n\r\nk=v&n=1"));
}

void TestHttp::statusLineAndRedirects()
{
    HttpExchange stay;
    stay.url = url(u"/redirect?to=/next");
    // With redirects off, the 302 is the final answer: its body "moved" is the result and its
    // Location is copied out.
    stay.noRedirect = true;
    QCOMPARE(exchange(stay), u"moved"_s);
    QCOMPARE(stay.status, u"302 Found"_s);
    QCOMPARE(stay.location, u"/next"_s);

    HttpExchange follow;
    follow.url = url(u"/redirect?to=/echo");
    // Preset so the check below shows that following a redirect does not write location.
    follow.location = u"unchanged"_s;
    const QString result = exchange(follow);
    QCOMPARE(follow.status, u"200 OK"_s);
    // The final response's head only, as if the first had never been.
    QVERIFY(follow.responseHeaders.startsWith(u"HTTP/1.1 200 OK\r\n"));
    QVERIFY(!follow.responseHeaders.contains(u"302"));
    QCOMPARE(follow.location, u"unchanged"_s);
    QVERIFY(result.startsWith(u"GET /echo HTTP/1.1\r\n"));

    HttpExchange odd;
    // An unlisted code and reason pass through as sent: the status is the code, a space, and the
    // server's decoded reason.
    odd.url = url(u"/status?code=299&reason=Quite%20Fine");
    QCOMPARE(exchange(odd), QString());
    QCOMPARE(odd.status, u"299 Quite Fine"_s);
}

void TestHttp::cookiesFromTheServer()
{
    HttpExchange plain;
    plain.url = url(u"/cookies");
    exchange(plain);
    // The two Set-Cookie values are joined; cookies stays unset because none were given.
    QCOMPARE(plain.newCookies, u"a=1; b=2"_s);
    QVERIFY(plain.responseHeaders.contains(u"\r\nSet-Cookie: b=2\r\n"));
    QVERIFY(!plain.responseHeaders.contains(u"set-cookie"));
    QVERIFY(!plain.cookies.has_value());

    HttpExchange kept;
    kept.url = url(u"/cookies");
    // The given cookies go out as the Cookie line and are merged with the received ones: a becomes
    // 1, b is added, c is kept, giving "a=1; b=2; c=3".
    kept.cookies = u"a=0; c=3"_s;
    const QString echoed = exchange(kept);
    QVERIFY(echoed.contains(u"\r\nCookie: a=0; c=3\r\n"));
    QCOMPARE(kept.cookies, u"a=1; b=2; c=3"_s);
    QCOMPARE(kept.newCookies, u"a=1;b=2"_s); // the merge hands back its inputs without spaces
}

// Given cookies switch the cookie engine on, so a cookie set by a redirect reaches its
// target; without them, nothing is kept.
void TestHttp::cookieOptionAcrossRedirects()
{
    HttpExchange with;
    with.url = url(u"/cookie-redirect");
    // An empty but present value still counts as given, and that alone turns on cookie handling
    // for the redirect chain.
    with.cookies = QString();
    QVERIFY(exchange(with).contains(u"\r\nCookie: c=9\r\n"));

    HttpExchange without;
    without.url = url(u"/cookie-redirect");
    const QString result = exchange(without);
    // The redirect was still followed to /echo, but without the cookie it set.
    QVERIFY(result.startsWith(u"GET /echo"));
    QVERIFY(!result.contains(u"Cookie"));
}

void TestHttp::declaredCharsetOverTheWire()
{
    // The server declares each of these charsets in turn; each must decode back to the same
    // Chinese text.
    for (const QString &charset : { u"utf-8"_s, u"gbk"_s, u"big5"_s }) {
        HttpExchange x;
        x.url = url(QString(u"/charset?cs=" + charset));
        QVERIFY2(exchange(x).contains(u"<body>中文</body>"), qPrintable(charset));
    }
}

void TestHttp::basicCredentials()
{
    HttpExchange good;
    good.url = url(u"/auth");
    good.user = u"user"_s;
    good.password = u"secret"_s;
    // Both user and password given: the server accepts and answers "welcome".
    QCOMPARE(exchange(good), u"welcome"_s);
    QCOMPARE(good.status, u"200 OK"_s);

    // Credentials go out only when both halves are given.
    HttpExchange half;
    half.url = url(u"/auth");
    half.user = u"user"_s;
    exchange(half);
    // A user without a password sends no credentials, so the server refuses.
    QCOMPARE(half.status, u"401 Unauthorized"_s);
}

void TestHttp::proxyWithCredentials()
{
    HttpExchange x;
    x.url = url(u"/echo");
    // The proxy is given as host:port text.
    x.proxy = u"127.0.0.1:%1"_s.arg(m_proxyPort);
    x.proxyUser = u"puser"_s;
    x.proxyPassword = u"ppass"_s;
    const QString result = exchange(x);
    QCOMPARE(x.status, u"200 OK"_s);
    // The proxy adds a Via header naming itself to the forwarded request, which /echo returns in
    // the body.
    QVERIFY2(result.contains(u"\r\nVia: ") && result.contains(u"tinyproxy"), qPrintable(result));

    HttpExchange refused;
    refused.url = url(u"/echo");
    refused.proxy = x.proxy;
    refused.proxyUser = u"puser"_s;
    // Only the proxy user is given, so no proxy credentials go out and the proxy answers 407.
    exchange(refused);
    QCOMPARE(refused.status, u"407 Proxy Authentication Required"_s);
}

void TestHttp::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("extraHeaders");
    QTest::addColumn<QString>("status");

    const QString server = u"http://127.0.0.1:%1"_s.arg(m_serverPort);
    // Malformed text, a non-http scheme and a missing host each fail as badUrl before any
    // connection is made.
    QTest::newRow("not an address") << u"nonsense"_s << QString() << httpError::badUrl.toString();
    QTest::newRow("scheme other than http") << u"ftp://127.0.0.1/x"_s << QString() << httpError::badUrl.toString();
    QTest::newRow("no host") << u"http:///x"_s << QString() << httpError::badUrl.toString();
    // The stray line fails the header check, so the request is never sent to the working server.
    QTest::newRow("header block with a stray line")
        << QString(server + u"/echo") << u"X: 1\r\nbad line"_s << httpError::headers.toString();
    // Nothing listens on the spare port, so the connection is refused and the status reports a
    // send failure.
    QTest::newRow("nobody listens") << u"http://127.0.0.1:%1/"_s.arg(m_freePort) << QString()
                                    << httpError::send.toString();
}

void TestHttp::failures()
{
    QFETCH(QString, address);
    QFETCH(QString, extraHeaders);
    QFETCH(QString, status);

    HttpExchange x;
    x.url = address;
    x.extraHeaders = extraHeaders;
    // Preset so the last check shows that a failed exchange leaves the response headers untouched.
    x.responseHeaders = u"before"_s;
    QCOMPARE(exchange(x), QString());
    QCOMPARE(x.status, status);
    QCOMPARE(x.responseHeaders, u"before"_s);
}

// A peer that takes the connection but answers nothing, or hangs up at once: the request
// went out and no response came.
void TestHttp::cutBodyKeepsStatusLine()
{
    QTcpServer silent;
    // The server takes connections from the backlog but never reads or answers, so the 1 s timeout
    // ends the wait.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    HttpExchange quiet;
    quiet.url = u"http://127.0.0.1:%1/"_s.arg(silent.serverPort());
    quiet.timeoutSeconds = 1;
    QCOMPARE(exchange(quiet), QString());
    QCOMPARE(quiet.status, httpError::noResponse.toString());

    QTcpServer rude;
    QVERIFY(rude.listen(QHostAddress::LocalHost));
    // Each pending connection is aborted as soon as it arrives, so the client sees the link drop
    // before any response byte.
    connect(&rude, &QTcpServer::newConnection, &rude, [&rude] {
        while (QTcpSocket *s = rude.nextPendingConnection())
            s->abort();
    });
    HttpExchange hungUp;
    hungUp.url = u"http://127.0.0.1:%1/"_s.arg(rude.serverPort());
    QCOMPARE(exchange(hungUp), QString());
    QCOMPARE(hungUp.status, httpError::noResponse.toString());

    // The head came, the body stalls: what was read is the result, and the status line
    // stands in place of the read failure.
    HttpExchange cut;
    // The server sends the head and "partial", then stalls for 3 s, beyond the 1 s timeout, so the
    // body stops short.
    cut.url = url(u"/short-body?ms=3000");
    cut.timeoutSeconds = 1;
    QCOMPARE(exchange(cut), u"partial"_s);
    QCOMPARE(cut.status, u"200 OK"_s);
    QCOMPARE(cut.bodyBytes, QByteArray("partial"));
}

void TestHttp::cancelledTransferStops()
{
    // Shared with the canceller thread, hence atomic.
    std::atomic<bool> cancel { false };
    HttpExchange x;
    x.url = url(u"/sleep?ms=4000");
    // Sets the flag after 300 ms, well before the server's four-second sleep ends.
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    // Runs the exchange on this thread, returns only when it ends, and watches the flag instead of
    // emitting a signal.
    const QString result = HttpClient::requestHere(x, cancel);
    // Joined before the flag it refers to goes out of scope.
    canceller.join();
    // Had it run to the end, the server's "awake" and "200 OK" would be here.
    QCOMPARE(result, QString());
    QCOMPARE(x.status, httpError::noResponse.toString());
}

// The request returns at once and the answer comes as a signal, while the caller's own
// events run; one client serves one exchange after another.
void TestHttp::callerKeepsRunning()
{
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, &timer, [&ticks] { ++ticks; });
    // Ticks every 20 ms; they can only be counted if this thread's event loop runs while the
    // request is pending.
    timer.start(20);
    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::finished);
    HttpExchange x;
    x.url = url(u"/sleep?ms=600");
    QVERIFY(client.request(x));
    QVERIFY(client.isRunning());
    // A second request while one is running is refused.
    QVERIFY(!client.request(x)); // one at a time
    QVERIFY(finished.isEmpty()); // never reported from inside the call
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.size(), 1);
    // The finished signal carries the result text as its first argument, equal to result().
    QCOMPARE(finished.first().first().toString(), u"awake"_s);
    QCOMPARE(client.result(), u"awake"_s);
    QCOMPARE(client.exchange().status, u"200 OK"_s);
    QVERIFY(!client.isRunning());
    // Proves the caller's timer fired during the 600 ms wait.
    QVERIFY(ticks > 0);

    // The same client, now idle, takes a new request; a 204 answer gives an empty result.
    x.url = url(u"/status?code=204");
    QVERIFY(client.request(x));
    QVERIFY(finished.wait(60000));
    QCOMPARE(client.exchange().status, u"204 No Content"_s);
    QCOMPARE(client.result(), QString());
}

// Deleting a client mid-transfer (its window closed, the program quits) lets its worker
// give up instead of holding a pool thread until the server answers, minutes later.
void TestHttp::deletingAbandonsTheTransfer()
{
    // Held by unique_ptr so that reset deletes it while the transfer is still in progress.
    auto client = std::make_unique<HttpClient>();
    QSignalSpy finished(client.get(), &HttpClient::finished);
    HttpExchange x;
    x.url = url(u"/sleep?ms=240000");
    // The server sleeps 240 s and the timeout is 600 s, so neither can end the worker within the
    // 120 s pool wait; only the deletion can.
    x.timeoutSeconds = 600;
    QVERIFY(client->request(x));
    QTest::qWait(300); // let the request go out
    client.reset();
    // True only if every pool thread finished within 120 s, which requires the deleted client's
    // worker to have given up.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(120000));
    // No finished signal reaches the spy after the client is gone.
    QCOMPARE(finished.size(), 0);
}

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
