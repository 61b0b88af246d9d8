// Makes every picture in docs/ from scenes played on the real window (offscreen) and the
// phone peer, both on loopback, driven through the window's own controls and actions. A
// picture is the window with whatever windows it has open (the progress window, a tip, the
// preview, a popup list), each grabbed from its widgets and laid out where it stands: no
// display, no pointer coordinates, so a moved control cannot spoil a picture unnoticed —
// a scene that does not reach its state fails with the step it waited for.
//
// doc_pictures [--out DIR] [SCENE...]   (default: docs/ of the sources, every scene)
#include "ScriptedPrompter.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "app/Application.h"
#include "browse/FileDetails.h"
#include "browse/PicturePreview.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "PhonePeer.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"
#include "ui/WindowLanguage.h"
#include "wire/NetworkConfig.h"
#include "wire/PhoneLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int stepWaitMs = 30000;
// Around the windows, as a desktop shows them.
constexpr int margin = 12;
const QColor desktopColour(0x3b, 0x4a, 0x5a);

struct SceneFailed
{
    QString step;
};

void waitFor(const std::function<bool()> &done, const QString &step)
{
    if (!QTest::qWaitFor(done, stepWaitMs))
        throw SceneFailed { step };
}

// A picture as a camera leaves it: a gradient with a sun or a band, seeded.
void writePhoto(const QString &path, QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QRandomGenerator random { quint32(seed) };
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 120 + random.bounded(100), 230));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 90 + random.bounded(60)));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(random.bounded(60), 180, 255));
    const int sun = size.width() / 8;
    painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height() / 2)), sun, sun);
    painter.setBrush(QColor::fromHsv(90 + random.bounded(60), 160, 70 + random.bounded(60)));
    painter.drawRect(0, size.height() * 3 / 4, size.width(), size.height() / 4);
    painter.end();
    QDir().mkpath(QFileInfo(path).path());
    image.save(path);
}

// A landscape photo made by ImageMagick: a sky with a low sun over hills of a rough
// texture, seeded, as a JPEG of a camera's proportions.
void makePhoto(const QString &path, QSize size, int seed)
{
    static const std::pair<const char *, const char *> lands[]
        = { { "darkgreen", "yellowgreen" }, { "darkolivegreen", "khaki" }, { "saddlebrown", "goldenrod" },
              { "darkslategray", "mediumseagreen" }, { "sienna", "wheat" }, { "midnightblue", "steelblue" },
              { "dimgray", "gainsboro" }, { "forestgreen", "palegreen" } };
    static const std::pair<const char *, const char *> skies[]
        = { { "deepskyblue", "lightcyan" }, { "royalblue", "lightskyblue" }, { "darkorange", "plum" },
              { "steelblue", "mistyrose" }, { "lightslategray", "whitesmoke" }, { "dodgerblue", "lightyellow" } };
    QRandomGenerator random { quint32(seed) };
    const auto [land0, land1] = lands[seed % std::size(lands)];
    const auto [sky0, sky1] = skies[seed * 7 % std::size(skies)];
    const int w = size.width();
    const int h = size.height();
    const int horizon = h * (42 + random.bounded(26)) / 100;
    QStringList hills { u"0,%1"_s.arg(h) };
    constexpr int ridges = 7;
    for (int i = 0; i <= ridges; ++i)
        hills.append(u"%1,%2"_s.arg(w * i / ridges).arg(horizon + h * (random.bounded(20) - 12) / 100));
    hills.append(u"%1,%2"_s.arg(w).arg(h));
    const int sunX = random.bounded(w);
    const int sunY = horizon * (20 + random.bounded(70)) / 100;
    const int sunRadius = w * (4 + random.bounded(5)) / 100;
    const QString box = u"%1x%2"_s.arg(w).arg(h);
    const QStringList arguments { u"-size"_s, box,
        u"gradient:%1-%2"_s.arg(QLatin1StringView(sky0), QLatin1StringView(sky1)), u"-fill"_s, u"#fffbe0"_s, u"-draw"_s,
        u"circle %1,%2 %3,%2"_s.arg(sunX).arg(sunY).arg(sunX + sunRadius), u"("_s, u"-size"_s, box, u"-seed"_s,
        QString::number(seed), u"plasma:fractal"_s, u"-blur"_s, u"0x2"_s, u"-colorspace"_s, u"Gray"_s, u"-auto-level"_s,
        u"+level-colors"_s, u"%1,%2"_s.arg(QLatin1StringView(land0), QLatin1StringView(land1)), u")"_s, u"("_s,
        u"-size"_s, box, u"xc:black"_s, u"-fill"_s, u"white"_s, u"-draw"_s, u"polygon "_s + hills.join(u' '),
        u"-blur"_s, u"0x3"_s, u")"_s, u"-composite"_s, u"-quality"_s, u"85"_s, path };
    QDir().mkpath(QFileInfo(path).path());
    if (QProcess::execute(u"convert"_s, arguments) != 0 || !QFileInfo::exists(path))
        throw SceneFailed { u"ImageMagick's convert making "_s + path };
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw SceneFailed { u"writing "_s + path };
}

void writeNoise(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SceneFailed { u"writing "_s + path };
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        file.write(chunk.constData(), qMin<qint64>(chunk.size(), size - written));
    }
}

void setTime(const QString &path, const QDateTime &time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(time, QFileDevice::FileModificationTime))
        throw SceneFailed { u"dating "_s + path };
}

// The window and the windows it has open, as they stand on the screen: windows first,
// then popups and tips above them.
QImage desktop(QWidget &main)
{
    QList<QWidget *> others;
    QRect area = main.geometry();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget == &main || !widget->isVisible())
            continue;
        others.append(widget);
        area |= widget->geometry();
    }
    std::stable_sort(others.begin(), others.end(), [](QWidget *a, QWidget *b) {
        const auto above = [](QWidget *w) { return w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip; };
        return !above(a) && above(b);
    });
    area.adjust(-margin, -margin, margin, margin);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(desktopColour);
    QPainter painter(&image);
    painter.drawPixmap(main.geometry().topLeft() - area.topLeft(), main.grab());
    for (QWidget *widget : std::as_const(others))
        painter.drawPixmap(widget->geometry().topLeft() - area.topLeft(), widget->grab());
    return image;
}

bool windowShown(const char *className)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(windows, [className](QWidget *w) { return w->isVisible() && w->inherits(className); });
}

QByteArray gbk(const QString &text)
{
    QStringEncoder encode("GBK");
    return encode(text);
}

// One scene: a home folder for the PC page, a folder the phone peer serves as /sdcard,
// and the program with a set.ini of its own.
class Scene
{
public:
    Scene()
        : m_network(testing::loopbackNetwork(testing::freePortBase()))
    {
        home = m_work.filePath(u"home"_s);
        phoneRoot = m_work.filePath(u"phone"_s);
        QDir().mkpath(home);
        QDir().mkpath(phoneRoot);
    }

    ~Scene()
    {
        if (app)
            app->shutdown();
    }

    // The program as a user starts it, its PC page on the home folder.
    void startPc(const QByteArray &iniBytes = {})
    {
        qputenv("HOME", QFile::encodeName(home));
        const QString ini = m_work.filePath(u"set.ini"_s);
        if (!iniBytes.isEmpty())
            writeFile(ini, iniBytes);
        app = std::make_unique<Application>(m_network, ini, &prompter);
        app->start();
        app->window().move(50, 50);
    }

    // The phone peer finds the program; the phone page then lists /sdcard/.
    void connectPhone()
    {
        m_phone = std::make_unique<PhonePeer>(phoneRoot, u"demo"_s, m_network);
        QString error;
        if (!m_phone->start(&error))
            throw SceneFailed { u"the phone peer: "_s + error };
        waitFor([&] { return app->phoneFolder().listedFolder() == u"/sdcard/"_s; }, u"the phone's /sdcard/ listed"_s);
    }

    PhonePeer &phone() { return *m_phone; }
    MainWindow &window() { return app->window(); }

    // Types folder into the phone path box and presses Enter, as a user does.
    void openPhoneFolder(const QString &folder)
    {
        user::showPhonePage(*app);
        QLineEdit *box = window().phone().pathBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, folder);
        QTest::keyClick(box, Qt::Key_Return);
        waitFor([&] { return app->phoneFolder().listedFolder() == folder; }, u"the phone folder "_s + folder + u" listed"_s);
        // Then to the list, as a user's next click goes.
        window().phone().list()->setFocus();
    }

    int phoneRow(const QString &name) const
    {
        for (int row = 0; row < app->phoneFolder().rowCount(); ++row) {
            if (app->phoneFolder().row(row).name == name)
                return row;
        }
        throw SceneFailed { u"no phone row "_s + name };
    }

    bool everyPictureFetched(int pictures) const
    {
        int fetched = 0;
        for (int row = 0; row < app->phoneFolder().rowCount(); ++row)
            fetched += app->phoneFolder().picture(row).isNull() ? 0 : 1;
        return fetched >= pictures;
    }

    // The window once the transfer just started has moved share of the bytes below
    // source; then the transfer is let end.
    QImage midTransfer(const QString &source, double share)
    {
        qint64 total = 0;
        for (QDirIterator file(source, QDir::Files, QDirIterator::Subdirectories); file.hasNext();)
            total += file.nextFileInfo().size();
        qint64 moved = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &app->transfers(), &TransferSession::bytesMoved, [&moved](qint64 bytes) { moved += bytes; });
        waitFor([&] { return moved >= qint64(double(total) * share); }, u"the transfer under way"_s);
        QObject::disconnect(counting);
        QImage picture = desktop(window());
        waitFor([&] { return !app->transfers().busy(); }, u"the transfer ended"_s);
        return picture;
    }

    QString home;
    QString phoneRoot;
    ScriptedPrompter prompter;
    std::unique_ptr<Application> app;

private:
    QTemporaryDir m_work;
    NetworkConfig m_network;
    std::unique_ptr<PhonePeer> m_phone;
};

using Picture = std::function<QImage()>;

// The phone page on /sdcard/DCIM/, as a user gets there by the path box and the up button.
QImage mainWindow()
{
    Scene scene;
    const QDir phone(scene.phoneRoot);
    for (const QString &folder : { u"DCIM/Camera"_s, u"Music"_s, u"Download"_s })
        phone.mkpath(folder);
    writeFile(phone.filePath(u"Download/readme.txt"_s), "hello");
    writeFile(phone.filePath(u"相册说明.txt"_s), "la la la");
    writePhoto(phone.filePath(u"DCIM/Camera/sky.jpg"_s), QSize(320, 240), 1);
    scene.startPc();
    scene.connectPhone();
    scene.openPhoneFolder(u"/sdcard/DCIM/"_s);
    scene.window().phone().upButton()->click();
    QLineEdit *box = scene.window().phone().pathBox();
    waitFor([&] { return box->text() == u"/sdcard/"_s; }, u"up to /sdcard/"_s);
    return desktop(scene.window());
}

// A home folder as a user's looks: folders, pictures, music, documents, a program.
QImage pcPage()
{
    Scene scene;
    const QDir home(scene.home);
    for (const QString &folder :
        { u"Desktop"_s, u"Documents"_s, u"Music"_s, u"Pictures"_s, u"Videos"_s, u"project 2"_s, u"project 10"_s })
        home.mkpath(folder);
    for (const QString &file : { u"notes 2.txt"_s, u"notes 10.txt"_s, u"report.pdf"_s, u"song.mp3"_s,
             u"clip.mp4"_s, u"photo.jpg"_s, u"setup.exe"_s, u"archive.zip"_s })
        writeFile(home.filePath(file), "x");
    scene.startPc();
    waitFor([&] { return scene.window().pc().list()->model()->rowCount(scene.window().pc().list()->rootIndex()) >= 15; },
        u"the home folder listed"_s);
    return desktop(scene.window());
}

// DCIM with its thumbnails fetched, the pointer resting on a picture: its tip and preview.
QImage phonePreview()
{
    Scene scene;
    const QDir phone(scene.phoneRoot);
    phone.mkpath(u"DCIM/Camera"_s);
    writePhoto(phone.filePath(u"DCIM/sky.jpg"_s), QSize(640, 480), 2);
    writePhoto(phone.filePath(u"DCIM/sunset.png"_s), QSize(640, 480), 3);
    writePhoto(phone.filePath(u"DCIM/leaf.jpg"_s), QSize(480, 640), 4);
    writeFile(phone.filePath(u"DCIM/readme.txt"_s), "hello");
    scene.startPc();
    scene.connectPhone();
    scene.openPhoneFolder(u"/sdcard/DCIM/"_s);
    scene.window().actions().thumbnails()->trigger();
    waitFor([&] { return scene.everyPictureFetched(3); }, u"the thumbnails fetched"_s);
    QTreeView *list = scene.window().phone().list();
    const int row = scene.phoneRow(u"sky.jpg"_s);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    scene.app->fileDetails().hover(row, list->viewport()->mapToGlobal(QPoint(rect.left() + 60, rect.center().y())));
    waitFor([&] { return scene.app->fileDetails().preview()->isVisible(); }, u"the preview shown"_s);
    return desktop(scene.window());
}

// A camera folder of 40 photos in the picture grid, three of them selected.
QImage pictureView()
{
    Scene scene;
    const QString camera = QDir(scene.phoneRoot).filePath(u"DCIM/Camera"_s);
    QDir(camera).mkpath(u"Burst"_s);
    constexpr int photos = 40;
    for (int i = 1; i <= photos; ++i)
        makePhoto(camera + u"/IMG_%1.jpg"_s.arg(i, 4, 10, QChar(u'0')), i % 5 ? QSize(1024, 768) : QSize(768, 1024), i);
    scene.startPc();
    scene.window().resize(1200, 880);
    scene.connectPhone();
    scene.window().phone().pictureViewAction()->trigger();
    scene.openPhoneFolder(u"/sdcard/DCIM/Camera/"_s);
    waitFor([&] { return scene.everyPictureFetched(photos); }, u"the pictures fetched"_s);
    QListView *grid = scene.window().phone().grid();
    for (const QString &name : { u"IMG_0007.jpg"_s, u"IMG_0008.jpg"_s, u"IMG_0012.jpg"_s })
        grid->selectionModel()->select(grid->model()->index(scene.phoneRow(name), 0), QItemSelectionModel::Select);
    return desktop(scene.window());
}

// A music folder in the details view, sorted by name.
QImage detailsView()
{
    Scene scene;
    const QDir music(QDir(scene.phoneRoot).filePath(u"Music"_s));
    music.mkpath(u"Live"_s);
    music.mkpath(u"Albums"_s);
    for (const int n : { 1, 2, 3, 9, 10, 11, 12 }) {
        const QString track = music.filePath(u"track%1.mp3"_s.arg(n));
        writeFile(track, QByteArray(n * 413177, '\0'));
        setTime(track, QDateTime(QDate(2024, 5, n + 3), QTime(9, n * 4)));
    }
    writePhoto(music.filePath(u"cover.jpg"_s), QSize(1280, 960), 5);
    writePhoto(music.filePath(u"back.png"_s), QSize(640, 640), 6);
    writeFile(music.filePath(u"playlist.txt"_s), "Side A\r\nSide B\r\n");
    for (const QString &name : { u"cover.jpg"_s, u"back.png"_s, u"playlist.txt"_s })
        setTime(music.filePath(name), QDateTime(QDate(2024, 5, 2), QTime(18, 30)));
    scene.startPc();
    scene.connectPhone();
    scene.openPhoneFolder(u"/sdcard/Music/"_s);
    scene.window().actions().detailsMode()->trigger();
    scene.window().phone().list()->sortByColumn(0, Qt::AscendingOrder);
    return desktop(scene.window());
}

// The progress window in the middle of a 300 MiB download.
QImage transfer()
{
    Scene scene;
    writeNoise(QDir(scene.phoneRoot).filePath(u"video-300MiB.mp4"_s), 300LL << 20);
    scene.startPc();
    scene.connectPhone();
    user::copyPhoneRows(*scene.app, { u"video-300MiB.mp4"_s });
    user::pasteOnPcPage(*scene.app);
    return scene.midTransfer(scene.phoneRoot, 0.4);
}

// A phone folder of photos coming to the PC.
QImage folderDownload()
{
    Scene scene;
    const QDir album(QDir(scene.phoneRoot).filePath(u"相册"_s));
    album.mkpath(u"空文件夹"_s);
    for (int i = 1; i <= 20; ++i) {
        const QString path = i <= 12 ? album.filePath(u"IMG_%1.jpg"_s.arg(i, 4, 10, QChar(u'0')))
                                     : album.filePath(u"旅行/长城_%1.jpg"_s.arg(i));
        if (i % 3 == 0)
            writeNoise(QFileInfo(path).path() + u"/VID_%1.mp4"_s.arg(i, 4, 10, QChar(u'0')), 40 << 20);
        writePhoto(path, QSize(1600, 1200), 20 + i);
    }
    scene.startPc();
    scene.connectPhone();
    user::copyPhoneRows(*scene.app, { u"相册"_s });
    user::pasteOnPcPage(*scene.app);
    return scene.midTransfer(album.path(), 0.35);
}

// A PC folder of photos and videos going to the phone: one bar over the whole tree.
QImage folderUpload()
{
    Scene scene;
    const QDir photos(QDir(scene.home).filePath(u"照片"_s));
    photos.mkpath(u"空相册"_s);
    for (int i = 1; i <= 4; ++i) {
        writePhoto(photos.filePath(u"2024-春节/IMG_000%1.jpg"_s.arg(i)), QSize(640, 480), 40 + i);
        writePhoto(photos.filePath(u"2025-旅行/海边/DSC_10%1.jpg"_s.arg(i)), QSize(640, 480), 50 + i);
    }
    for (int i = 1; i <= 3; ++i)
        writeNoise(photos.filePath(u"2025-旅行/视频%1.mp4"_s.arg(i)), 120 << 20);
    scene.startPc();
    scene.connectPhone();
    user::copyPcFiles(*scene.app, scene.home, { u"照片"_s });
    user::pasteOnPhonePage(*scene.app);
    return scene.midTransfer(photos.path(), 0.4);
}

// The favourites of the connected phone, under its owner's name, their list dropped down.
QImage favourites()
{
    Scene scene;
    QDir(scene.phoneRoot).mkpath(u"DCIM"_s);
    QDir(scene.phoneRoot).mkpath(u"Download"_s);
    scene.startPc();
    scene.connectPhone();
    user::showPhonePage(*scene.app);
    scene.prompter.queueText(u"张三"_s);
    QTest::mouseClick(scene.window().topBar().connectionHint(), Qt::LeftButton);
    PhonePage &page = scene.window().phone();
    for (const auto &[folder, name] : { std::pair(u"/sdcard/DCIM/"_s, u"相机"_s), std::pair(u"/sdcard/Download/"_s, u"下载"_s) }) {
        scene.openPhoneFolder(folder);
        scene.prompter.queueText(name);
        page.addFavouriteButton()->click();
    }
    scene.openPhoneFolder(u"/sdcard/"_s);
    page.favouritesButton()->click();
    waitFor([&] { return page.favouritesList()->isVisible() && page.favouritesList()->count() == 2; },
        u"the favourites dropped down"_s);
    page.favouritesList()->setCurrentRow(1);
    return desktop(scene.window());
}

// A text from the phone in the text window.
QImage textWindow()
{
    Scene scene;
    for (const QString &folder : { u"DCIM"_s, u"Download"_s, u"Music"_s })
        QDir(scene.phoneRoot).mkpath(folder);
    writeFile(QDir(scene.phoneRoot).filePath(u"Download/list.txt"_s), "shopping list");
    scene.startPc();
    scene.connectPhone();
    user::showPhonePage(*scene.app);
    scene.phone().sendText(u"晚上七点在门口见，记得带上充电器。"_s);
    waitFor([] { return windowShown("TextWindow"); }, u"the text window shown"_s);
    return desktop(scene.window());
}

// The phone program's download link, cached in set.ini, drawn as a QR code.
QImage downloadWindow()
{
    Scene scene;
    scene.startPc(gbk(u"[手机端下载地址]\r\nV7.0=https://example.com/phone/app-V7.0.apk\r\n"_s));
    scene.window().topBar().downloadButton()->click();
    waitFor([] { return windowShown("DownloadWindow"); }, u"the download window shown"_s);
    return desktop(scene.window());
}

// The window under an English locale: the phone page in the details view, its menu open on
// a selected row.
QImage englishWindow()
{
    const std::unique_ptr<QTranslator> english = installWindowTexts(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!english)
        throw SceneFailed { u"the English texts"_s };
    Scene scene;
    const QDir phone(scene.phoneRoot);
    for (const QString &folder : { u"DCIM/Camera"_s, u"Music"_s, u"Download"_s })
        phone.mkpath(folder);
    writeFile(phone.filePath(u"notes.txt"_s), "la la la\n");
    setTime(phone.filePath(u"notes.txt"_s), QDateTime(QDate(2024, 5, 2), QTime(18, 30)));
    scene.startPc();
    scene.connectPhone();
    user::showPhonePage(*scene.app);
    scene.window().actions().detailsMode()->trigger();
    QTreeView *list = scene.window().phone().list();
    user::selectRows(list, { u"notes.txt"_s });
    const QRect row = list->visualRect(list->model()->index(scene.phoneRow(u"notes.txt"_s), 0));
    scene.app->phonePane().showContextMenu(list->viewport()->mapToGlobal(row.center() + QPoint(0, row.height())));
    QMenu *menu = scene.window().actions().editMenu();
    waitFor([menu] { return menu->isVisible(); }, u"the menu shown"_s);
    QImage picture = desktop(scene.window());
    menu->close();
    return picture;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DOZOZADUR_LOOPBACK", "1");
    QApplication qtApp(argc, argv);
    const std::map<QString, Picture> pictures {
        { u"screenshot"_s, mainWindow },
        { u"pc-page"_s, pcPage },
        { u"phone-preview"_s, phonePreview },
        { u"picture-view"_s, pictureView },
        { u"details-view"_s, detailsView },
        { u"transfer"_s, transfer },
        { u"folder-download"_s, folderDownload },
        { u"folder-upload"_s, folderUpload },
        { u"favourites"_s, favourites },
        { u"text-window"_s, textWindow },
        { u"download-window"_s, downloadWindow },
        { u"english-window"_s, englishWindow },
    };
    QCommandLineParser parser;
    const QCommandLineOption outOption(u"out"_s, u"Folder for the pictures."_s, u"DIR"_s, QStringLiteral(DOCS_DIR));
    parser.addOption(outOption);
    parser.addPositionalArgument(u"scene"_s, u"Pictures to make (default: all)."_s, u"[SCENE...]"_s);
    parser.addHelpOption();
    parser.process(qtApp);
    QStringList chosen = parser.positionalArguments();
    if (chosen.isEmpty()) {
        for (const auto &[name, make] : pictures)
            chosen.append(name);
    }
    const QDir out(parser.value(outOption));
    QDir().mkpath(out.path());
    int failures = 0;
    for (const QString &name : std::as_const(chosen)) {
        const auto found = pictures.find(name);
        if (found == pictures.end()) {
            std::fprintf(stderr, "doc_pictures: no scene %s\n", qPrintable(name));
            return 2;
        }
        try {
            const QString path = out.filePath(name + u".png"_s);
            if (!found->second().save(path))
                throw SceneFailed { u"saving "_s + path };
            std::printf("wrote %s\n", qPrintable(path));
        } catch (const SceneFailed &failure) {
            std::fprintf(stderr, "doc_pictures: %s: stopped waiting for %s\n", qPrintable(name),
                qPrintable(failure.step));
            ++failures;
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
