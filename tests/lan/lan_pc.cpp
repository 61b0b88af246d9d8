// The PC's side of scripts/lan-check.sh: the real application (offscreen) on the
// namespace's own network with the protocol's defaults (listening on every address,
// announcing by broadcast on every interface), driven through the window's own actions.
// It waits for a phone to find it and connect, lists the phone's /sdcard/, uploads one
// PC file there and downloads one phone file, printing each step. Exits 0 when all
// steps passed.
//
// With --only-announce it starts, lets its first announcements go out and ends.
//
// It runs only inside a network namespace of its own (never on the machine's network):
// lan_pc (--phone-file NAME | --only-announce) --work DIR [--port-base N] [--wait-seconds S]
#include "ScriptedPrompter.h"
#include "UserActions.h"
#include "app/Application.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "state/ConnectionState.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/NetworkConfig.h"
#include "wire/PhoneLink.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Long enough for the announcements sent on start to be on the wire.
constexpr int announceOnlyMs = 1000;

// Inside a namespace made by `ip netns add`, which keeps a handle on each one it made
// in /run/netns: the machine's own network is never among them.
bool inNamedNetworkNamespace()
{
    struct stat mine
    {
    };
    if (::stat("/proc/self/ns/net", &mine) != 0)
        return false;
    const QDir named(u"/run/netns"_s);
    for (const QString &name : named.entryList(QDir::Files | QDir::System)) {
        struct stat handle
        {
        };
        if (::stat(QFile::encodeName(named.filePath(name)).constData(), &handle) == 0 && handle.st_dev == mine.st_dev
            && handle.st_ino == mine.st_ino)
            return true;
    }
    return false;
}

int failed(const char *step, const ScriptedPrompter &prompter)
{
    std::printf("FAILED: %s\n", step);
    for (const QString &text : prompter.shown)
        std::printf("  the window said: %s\n", qPrintable(text));
    return 1;
}

std::optional<PhoneRow> phoneRow(Application &app, const QString &name)
{
    PhoneFolderModel &folder = app.phoneFolder();
    for (int row = 0; row < folder.rowCount(); ++row) {
        if (folder.row(row).name == name)
            return folder.row(row);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption phoneFileOption(u"phone-file"_s, u"A file in the phone's /sdcard/."_s, u"NAME"_s);
    const QCommandLineOption workOption(u"work"_s, u"Folder for set.ini and the PC's files."_s, u"DIR"_s);
    const QCommandLineOption portBaseOption(u"port-base"_s, u"The protocol's first port."_s, u"N"_s);
    const QCommandLineOption waitOption(u"wait-seconds"_s, u"Longest wait for each step."_s, u"S"_s, u"15"_s);
    const QCommandLineOption onlyAnnounceOption(u"only-announce"_s, u"Start, announce and end."_s);
    parser.addOptions({ phoneFileOption, workOption, portBaseOption, waitOption, onlyAnnounceOption });
    parser.process(qtApp);
    const bool onlyAnnounce = parser.isSet(onlyAnnounceOption);
    if (parser.isSet(phoneFileOption) == onlyAnnounce || !parser.isSet(workOption)) {
        std::fputs("lan_pc: --work and one of --phone-file and --only-announce are needed\n", stderr);
        return 2;
    }
    if (!inNamedNetworkNamespace()) {
        std::fputs("lan_pc: refusing to announce on this machine's network; run it inside a network "
                   "namespace (scripts/lan-check.sh does)\n",
            stderr);
        return 2;
    }
    NetworkConfig network;
    if (parser.isSet(portBaseOption))
        network.portBase = quint16(parser.value(portBaseOption).toUInt());
    network.applyEnvironment();
    if (network.loopbackOnly()) {
        std::fputs("lan_pc: DOZOZADUR_LOOPBACK pins the program to 127.0.0.1; unset it for this check\n", stderr);
        return 2;
    }
    const int waitMs = parser.value(waitOption).toInt() * 1000;
    const QString phoneFile = parser.value(phoneFileOption);
    const QDir work(parser.value(workOption));
    QDir().mkpath(work.path());
    if (onlyAnnounce) {
        ScriptedPrompter prompter;
        Application app(network, work.filePath(u"set.ini"_s), &prompter);
        app.start();
        for (const AnnounceRoute &route : announceRoutes())
            std::printf("PC: interface address %s, announcing to %s\n", qPrintable(route.address.toString()),
                qPrintable(route.broadcast.toString()));
        QTest::qWait(announceOnlyMs);
        return 0;
    }
    const QString upFolder = work.filePath(u"pc-up"_s);
    const QString downFolder = work.filePath(u"pc-down"_s);
    const QString upName = u"from-pc.bin"_s;
    QByteArray upContent;
    for (int i = 0; i < 300'000; ++i)
        upContent.append(char(i * 7 >> 2));
    QDir().mkpath(upFolder);
    QDir().mkpath(downFolder);
    QFile upFile(QDir(upFolder).filePath(upName));
    if (!upFile.open(QIODevice::WriteOnly) || upFile.write(upContent) != upContent.size()) {
        std::fprintf(stderr, "lan_pc: cannot write %s\n", qPrintable(upFile.fileName()));
        return 2;
    }
    upFile.close();

    ScriptedPrompter prompter;
    Application app(network, work.filePath(u"set.ini"_s), &prompter);
    app.start();
    std::printf("PC: listening on every address, ports from %u; announcing as %s\n", network.portBase,
        qPrintable(app.connectionState().pcAddress));
    std::fflush(stdout);

    PhoneLink &link = app.link();
    if (!QTest::qWaitFor([&] { return !link.phoneAddress().isEmpty() && !link.phoneDataAddress().isEmpty(); }, waitMs))
        return failed("no phone connected", prompter);
    std::printf("connected: phone command client %s, data client %s\n", qPrintable(link.phoneAddress()),
        qPrintable(link.phoneDataAddress()));

    if (!QTest::qWaitFor([&] { return phoneRow(app, phoneFile).has_value(); }, waitMs))
        return failed("the phone's /sdcard/ listing never showed the phone's file", prompter);
    std::printf("listing of %s:", qPrintable(app.window().phone().pathBox()->text()));
    for (int row = 0; row < app.phoneFolder().rowCount(); ++row)
        std::printf(" %s", qPrintable(app.phoneFolder().row(row).name));
    std::printf("\n");

    user::copyPcFiles(app, upFolder, { upName });
    user::pasteOnPhonePage(app);
    if (!QTest::qWaitFor([&] { return !app.transfers().busy(); }, waitMs))
        return failed("the upload did not end", prompter);
    app.phonePane().refresh();
    if (!QTest::qWaitFor(
            [&] {
                const std::optional<PhoneRow> row = phoneRow(app, upName);
                return row && row->size == upContent.size();
            },
            waitMs))
        return failed("the uploaded file is not listed by the phone with its size", prompter);
    std::printf("upload: %s, %lld bytes, listed by the phone\n", qPrintable(upName), qint64(upContent.size()));

    const qint64 phoneSize = phoneRow(app, phoneFile)->size;
    user::copyPhoneRows(app, { phoneFile });
    user::openPcFolder(app, downFolder);
    user::pasteOnPcPage(app);
    const QString downloaded = QDir(downFolder).filePath(phoneFile);
    if (!QTest::qWaitFor(
            [&] { return !app.progressWindow().isVisible() && QFileInfo(downloaded).size() == phoneSize; }, waitMs))
        return failed("the download did not arrive whole", prompter);
    std::printf("download: %s, %lld bytes, into %s\n", qPrintable(phoneFile), phoneSize, qPrintable(downFolder));
    for (const QString &text : std::as_const(prompter.shown))
        std::printf("the window said: %s\n", qPrintable(text));
    return 0;
}
