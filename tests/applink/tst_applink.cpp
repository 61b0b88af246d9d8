// The download window and its QR picture: what the window shows, when it asks the web
// service, and that the code it draws scans back as the link (read by zbarimg).
#include "LocalPeers.h"
#include "ScriptedPrompter.h"
#include "TestPorts.h"
#include "applink/DownloadLink.h"
#include "applink/DownloadWindow.h"
#include "applink/QrPicture.h"
#include "applink/QrSymbol.h"
#include "settings/Settings.h"
#include "wire/GbkCodec.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString fetchedNotice = u"现在已经获取最新版下载二维码，请用手机扫描二维码下载！"_s;
const QString installedQuestion = u"您已经安装手机端,还要下载吗?"_s;

// What zbarimg reads from a picture of the symbol alone. The picture gets the white
// border a scanner needs and is enlarged pixel for pixel so small modules stay sharp.
QString scan(const QImage &symbol, const QTemporaryDir &dir)
{
    if (symbol.isNull())
        return u"<no picture>"_s;
    const int border = symbol.width() / 4 + 16;
    QImage framed(symbol.width() + 2 * border, symbol.height() + 2 * border, QImage::Format_Grayscale8);
    framed.fill(255);
    QPainter(&framed).drawImage(border, border, symbol.convertToFormat(QImage::Format_Grayscale8));
    const int factor = std::max(1, 1000 / framed.width());
    const QString path = dir.filePath(u"code.png"_s);
    framed.scaled(framed.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);

    QProcess zbar;
    zbar.start(u"zbarimg"_s, { u"--raw"_s, u"-q"_s, u"-Sbinary"_s, path });
    if (!zbar.waitForFinished(30000))
        return u"<zbarimg did not finish>"_s;
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace

class TestAppLink final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void symbolText_data();
    void symbolText();
    void cropSymbol_data();
    void cropSymbol();

    void windowLayout();
    void cachedLinkScans_data();
    void cachedLinkScans();
    void emptyCacheAsksTheService();
    void fetchLatestSaysWhatItGot_data();
    void fetchLatestSaysWhatItGot();
    void failedFetchDrawsNoCode_data();
    void failedFetchDrawsNoCode();
    void noServiceAddressAsksNobody();
    void questionWhileConnected_data();
    void questionWhileConnected();
    void closingWhileAskingIsSafe();

private:
    DownloadWindow *openWindow(bool connected = false);
    void useHost(quint16 port);
    bool startServer(const QByteArray &link);

    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_parent;
    testing::PeerProcess m_server;
    quint16 m_serverPort = 0;
    quint16 m_closedPort = 0;
};

void TestAppLink::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const quint16 base = testing::freePortBase();
    m_serverPort = base;
    m_closedPort = quint16(base + 1);
}

void TestAppLink::init()
{
    QFile::remove(m_dir.filePath(u"set.ini"_s));
    m_settings = std::make_unique<Settings>(m_dir.filePath(u"set.ini"_s));
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_parent = std::make_unique<QWidget>();
    m_parent->show();
}

void TestAppLink::cleanup()
{
    m_parent.reset();
    m_server.stop();
}

DownloadWindow *TestAppLink::openWindow(bool connected)
{
    DownloadWindow::openFor(m_parent.get(), *m_settings, *m_prompter, connected);
    const auto windows = m_parent->findChildren<DownloadWindow *>();
    return windows.isEmpty() ? nullptr : windows.last();
}

void TestAppLink::useHost(quint16 port)
{
    QVERIFY(m_settings->writeSetting(downloadLink::section, downloadLink::hostKey, u"127.0.0.1:%1"_s.arg(port)));
}

bool TestAppLink::startServer(const QByteArray &link)
{
    QFile file(m_dir.filePath(u"link.txt"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(link) != link.size())
        return false;
    file.close();
    return testing::startHttpServer(m_server, m_serverPort, file.fileName());
}

// --- pure pieces ---------------------------------------------------------------------

void TestAppLink::symbolText_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("utf8");

    QTest::newRow("short") << u"http://a.b/c.apk"_s << QByteArray("http://a.b/c.apk");
    QTest::newRow("chinese") << u"下载"_s << u"下载"_s.toUtf8();
    const QString long3000 = QString(3000, u'x');
    QTest::newRow("cut to 2400 bytes") << long3000 << QByteArray(2400, 'x');
    // 2399 ASCII bytes and a two-byte character: the cut would leave half of it.
    const QString halfAtTheCut = QString(2399, u'a') + u"中文"_s;
    QTest::newRow("no half character") << halfAtTheCut << QByteArray(2399, 'a');
    const QString wholeAtTheCut = QString(2398, u'a') + u"中文"_s;
    QTest::newRow("whole character at the cut")
        << wholeAtTheCut << QByteArray(QByteArray(2398, 'a') + u"中"_s.toUtf8());
}

void TestAppLink::symbolText()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, utf8);
    QCOMPARE(qr::symbolText(link), utf8);
}

void TestAppLink::cropSymbol_data()
{
    QTest::addColumn<QImage>("bitmap");
    QTest::addColumn<QRect>("symbol"); // null: no picture

    QImage blank(40, 40, QImage::Format_Grayscale8);
    blank.fill(255);
    QTest::newRow("no black pixel") << blank << QRect();

    // Two finder-like corners: the top edge runs to x = 24, the left edge down to y = 26,
    // and a stray black pixel further right on a lower row does not move the corner.
    QImage lShape = blank.copy();
    {
        QPainter p(&lShape);
        p.fillRect(5, 7, 20, 1, Qt::black); // top edge x 5..24
        p.fillRect(5, 7, 1, 20, Qt::black); // left edge y 7..26
        p.fillRect(30, 3, 1, 1, Qt::black); // right of the corner column, higher up
    }
    QTest::newRow("side is the shorter edge") << lShape << QRect(5, 7, 20, 20);

    QImage gap = blank.copy();
    {
        QPainter p(&gap);
        p.fillRect(2, 2, 8, 1, Qt::black); // x 2..9
        p.fillRect(14, 2, 6, 1, Qt::black); // x 14..19, after a white gap
        p.fillRect(2, 2, 1, 30, Qt::black); // y 2..31
    }
    QTest::newRow("a white gap does not end the search") << gap << QRect(2, 2, 18, 18);

    const QImage rendered = qr::renderSymbol("x", { 1, 0, 0.1 });
    QTest::newRow("a rendered symbol loses only its quiet zone")
        << rendered << QRect(42, 42, 315, 315); // version 1: 21 modules of 15 px in 320, centred
}

void TestAppLink::cropSymbol()
{
    QFETCH(QImage, bitmap);
    QFETCH(QRect, symbol);
    const QImage cropped = qr::cropSymbol(bitmap);
    if (symbol.isNull()) {
        QVERIFY(cropped.isNull());
        return;
    }
    QCOMPARE(cropped.size(), symbol.size());
    QCOMPARE(cropped, bitmap.convertToFormat(QImage::Format_Grayscale8).copy(symbol));
}

// --- the window --------------------------------------------------------------------------

void TestAppLink::windowLayout()
{
    QVERIFY(m_settings->writeSetting(downloadLink::section, downloadLink::cacheKey, u"http://a.b/c"_s));
    DownloadWindow *window = openWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"手机端下载"_s);
    QCOMPARE(window->size(), QSize(416, 296));
    auto *picture = window->findChild<QLabel *>(u"图片框1"_s);
    auto *label = window->findChild<QLabel *>(u"标签1"_s);
    auto *button = window->findChild<QPushButton *>(u"按钮1"_s);
    QVERIFY(picture && label && button);
    QCOMPARE(picture->geometry(), QRect(1, 8, 256, 256));
    QCOMPARE(label->geometry(), QRect(274, -6, 127, 263));
    QCOMPARE(button->geometry(), QRect(272, 236, 128, 32));
    QCOMPARE(button->text(), u"下载最新版"_s);
    QCOMPARE(label->text(),
        u"\r\n下载说明:\r\n"
        u"    如果您没有安装Pemblo手机端，请用手机扫描左侧二维码下载手机端。\r\n"
        u"    下载完毕后，点击安装下载的文件，运行手机端后点击“连接”。"_s);
    QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8), window->codePicture());
}

void TestAppLink::cachedLinkScans_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("scanned");

    QTest::newRow("short") << u"http://127.0.0.1/phone.apk"_s << u"http://127.0.0.1/phone.apk"_s;
    QTest::newRow("chinese") << u"http://127.0.0.1/下载/手机端 最新版.apk"_s
                             << u"http://127.0.0.1/下载/手机端 最新版.apk"_s;
    QString longLink = u"http://127.0.0.1/"_s;
    while (longLink.size() < 3000)
        longLink += QString::number(longLink.size() % 10);
    QTest::newRow("3000 bytes, cut to 2400") << longLink << longLink.left(2400);
}

// A cached link is drawn without asking anyone: the service address points at a closed
// port, so a request would fail and empty the cache.
void TestAppLink::cachedLinkScans()
{
    QFETCH(QString, link);
    QFETCH(QString, scanned);
    useHost(m_closedPort);
    QVERIFY(m_settings->writeSetting(downloadLink::section, downloadLink::cacheKey, link));

    DownloadWindow *window = openWindow();
    QVERIFY(window);
    QCOMPARE(scan(window->codePicture(), m_dir), scanned);
    QCOMPARE(downloadLink::cached(*m_settings), link);
    QVERIFY(m_prompter->shown.isEmpty());
}

void TestAppLink::emptyCacheAsksTheService()
{
    const QString link = u"http://127.0.0.1/手机端.apk"_s;
    QVERIFY(startServer(gbk::encodeLossy(link)));
    useHost(m_serverPort);

    DownloadWindow *window = openWindow();
    QVERIFY(window);
    // Opening does not wait for the answer: the button rests until it comes.
    QVERIFY(window->isFetching());
    QVERIFY(!window->findChild<QPushButton *>(u"按钮1"_s)->isEnabled());
    QTRY_VERIFY(!window->isFetching());
    QVERIFY(window->findChild<QPushButton *>(u"按钮1"_s)->isEnabled());
    QCOMPARE(downloadLink::cached(*m_settings), link);
    QCOMPARE(scan(window->codePicture(), m_dir), link);
    QVERIFY(m_prompter->shown.isEmpty());
}

enum class Service { none, closed, answering };
Q_DECLARE_METATYPE(Service)

void TestAppLink::fetchLatestSaysWhatItGot_data()
{
    QTest::addColumn<Service>("service");
    QTest::addColumn<QByteArray>("answer"); // the body the answering service sends
    QTest::addColumn<QString>("linkAfter"); // cached and drawn
    QTest::addColumn<QString>("notice");

    const QString kept = u"\r\n仍显示之前获取的下载二维码。"_s;
    QTest::newRow("no service address")
        << Service::none << QByteArray() << u"http://old/link"_s
        << u"没有设置下载服务地址，无法获取下载二维码。\r\n"
           u"请在 set.ini 的 [手机端下载地址] 一节写入 服务地址=主机名或地址[:端口]。"_s
            + kept;
    QTest::newRow("service unreachable") << Service::closed << QByteArray() << u"http://old/link"_s
                                         << u"无法连接下载服务，没有获取到下载二维码。\r\n原因：711 发送请求失败!"_s + kept;
    QTest::newRow("answer without a link")
        << Service::answering << QByteArray() << u"http://old/link"_s
        << u"下载服务的回应里没有下载地址，没有获取到下载二维码。\r\n回应：200 OK"_s + kept;
    QTest::newRow("link obtained") << Service::answering << QByteArray("http://new/link") << u"http://new/link"_s
                                   << fetchedNotice;
}

// "下载最新版" asks anew; its notice says a code was fetched only when a link came,
// otherwise why none did. Fault: a failed request wiping a cached link that worked.
void TestAppLink::fetchLatestSaysWhatItGot()
{
    QFETCH(Service, service);
    QFETCH(QByteArray, answer);
    QFETCH(QString, linkAfter);
    QFETCH(QString, notice);
    if (service == Service::closed)
        useHost(m_closedPort);
    if (service == Service::answering) {
        QVERIFY(startServer(answer));
        useHost(m_serverPort);
    }
    QVERIFY(m_settings->writeSetting(downloadLink::section, downloadLink::cacheKey, u"http://old/link"_s));
    DownloadWindow *window = openWindow();
    QVERIFY(window);
    QCOMPARE(scan(window->codePicture(), m_dir), u"http://old/link"_s);

    QTest::mouseClick(window->findChild<QPushButton *>(u"按钮1"_s), Qt::LeftButton);
    QTRY_VERIFY(!window->isFetching());
    QCOMPARE(m_prompter->shown, QStringList { notice });
    QCOMPARE(downloadLink::cached(*m_settings), linkAfter);
    QCOMPARE(scan(window->codePicture(), m_dir), linkAfter);
}

void TestAppLink::failedFetchDrawsNoCode_data()
{
    QTest::addColumn<QByteArray>("cacheLine"); // what set.ini holds for the link beforehand

    QTest::newRow("nothing cached") << QByteArray();
    QTest::newRow("an empty link left by an older version") << QByteArray("V7.0=\r\n");
}

// Fault: the code of an empty link drawn (it scans as nothing), at opening or at the next
// start, instead of saying why there is none.
void TestAppLink::failedFetchDrawsNoCode()
{
    QFETCH(QByteArray, cacheLine);
    QFile ini(m_settings->filePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(gbk::encodeLossy(u"[手机端下载地址]\r\n服务地址=127.0.0.1:%1\r\n"_s.arg(m_closedPort)) + cacheLine);
    ini.close();
    const QString reason = u"无法连接下载服务，没有获取到下载二维码。\r\n原因：711 发送请求失败!"_s;
    // Twice, as at two starts of the program.
    for (int opening = 0; opening < 2; ++opening) {
        DownloadWindow *window = openWindow();
        QVERIFY(window);
        QTRY_VERIFY(!window->isFetching());
        QVERIFY(window->codePicture().isNull());
        QCOMPARE(window->findChild<QLabel *>(u"图片框1"_s)->text(), reason);
        QCOMPARE(downloadLink::cached(*m_settings), QString());
        window->close();
    }
    QVERIFY(m_prompter->shown.isEmpty());
}

void TestAppLink::noServiceAddressAsksNobody()
{
    DownloadWindow *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->findChild<QLabel *>(u"图片框1"_s)->text(), DownloadWindow::noAddressText());
    QVERIFY(window->codePicture().isNull());
    QCOMPARE(downloadLink::serviceUrl(*m_settings), QString());

    useHost(m_serverPort);
    QCOMPARE(
        downloadLink::serviceUrl(*m_settings), u"http://127.0.0.1:%1/ruanjianzhuce/vudevadiz.asp"_s.arg(m_serverPort));
}

void TestAppLink::questionWhileConnected_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("opens");

    QTest::newRow("not connected: no question") << false << false << true;
    QTest::newRow("connected, No") << true << false << false;
    QTest::newRow("connected, Yes") << true << true << true;
}

void TestAppLink::questionWhileConnected()
{
    QFETCH(bool, connected);
    QFETCH(bool, answer);
    QFETCH(bool, opens);
    QVERIFY(m_settings->writeSetting(downloadLink::section, downloadLink::cacheKey, u"http://a.b/c"_s));
    m_prompter->queueYesNo(answer);

    DownloadWindow *window = openWindow(connected);
    QCOMPARE(window != nullptr, opens);
    QCOMPARE(m_prompter->shown, connected ? QStringList { installedQuestion } : QStringList());
    if (window)
        QVERIFY(window->isVisible());
}

// The user closes the window while the service is slow to answer: the window goes away
// before the answer, which must not touch it, and the answer is still cached.
void TestAppLink::closingWhileAskingIsSafe()
{
    QVERIFY(startServer("http://late/link"));
    useHost(m_serverPort);
    // The host text is pasted in front of the service path, so it can aim at the test
    // server's slow path: the service path then ends up in the query.
    QVERIFY(m_settings->writeSetting(
        downloadLink::section, downloadLink::hostKey, u"127.0.0.1:%1/sleep?ms=800&x="_s.arg(m_serverPort)));
    QTimer::singleShot(100, m_parent.get(), [this] {
        for (DownloadWindow *w : m_parent->findChildren<DownloadWindow *>())
            w->close();
    });
    openWindow();
    QTRY_VERIFY(m_parent->findChildren<DownloadWindow *>().isEmpty());
    QTRY_COMPARE(downloadLink::cached(*m_settings), u"awake"_s);
}

QTEST_MAIN(TestAppLink)
#include "tst_applink.moc"
