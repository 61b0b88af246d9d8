// Our transfers beside what a user would use instead, in one run and on the same bytes:
// the real window (offscreen) with dozozadur-phone, a separate process on loopback; OpenSSH's
// sftp and scp and rsync over an sshd of our own on 127.0.0.1 (each skipped, and said so,
// when not installed); and a plain copy (tar into one loopback socket, tar out of it). Every
// scenario goes both ways; the rounds are interleaved so that a busy moment of the machine
// does not land on one tool only, and the medians are printed with the ratios and the peak
// memory of the PC program. Last, the first folder is copied to the PC again, unchanged,
// answering "skip the same files". Nothing is asserted; everything is removed at the end.
// Usage: bench_side_by_side [rounds] [scenario...]   (default 3 rounds; scenarios: small
// photos few big, default all). The files go under $TMPDIR.
#include "EventLoopWait.h"
#include "FilesBelow.h"
#include "PcWithPhoneProcess.h"
#include "ProcessMemory.h"
#include "UserActions.h"
#include "app/Application.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

extern char **environ;

namespace {

constexpr int timeoutMs = 60 * 60 * 1000;

struct Scenario
{
    QString key; // on the command line, and the name of what is copied
    const char *label;
    int folders; // 0: one file, copied as a file
    int filesPerFolder;
    qint64 fileBytes;

    int files() const { return folders == 0 ? 1 : folders * filesPerFolder; }
    qint64 bytes() const { return files() * fileBytes; }
};

const Scenario scenarios[] = {
    { u"small"_s, "2,000 x 4 KiB in 20 folders", 20, 100, 4 * 1024 },
    { u"photos"_s, "300 photos x 3 MiB in 3 folders", 3, 100, 3 * 1024 * 1024 },
    { u"few"_s, "100 x 4 KiB, one folder", 1, 100, 4 * 1024 },
    { u"big"_s, "one 1 GiB file", 0, 1, 1024 * 1024 * 1024 },
};

bool writeRandomFile(const QString &path, qint64 bytes, QRandomGenerator &random)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(qMin<qint64>(bytes, 4 * 1024 * 1024), Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        if (file.write(block.constData(), qMin<qint64>(block.size(), bytes - written)) < 0)
            return false;
    }
    return true;
}

// The scenario's folder (or file) under root, each file its own bytes.
bool makeScenario(const QString &root, const Scenario &scenario)
{
    QRandomGenerator random(11);
    if (scenario.folders == 0)
        return writeRandomFile(root + u'/' + scenario.key, scenario.fileBytes, random);
    for (int folder = 0; folder < scenario.folders; ++folder) {
        QString dir = root + u'/' + scenario.key;
        if (scenario.folders > 1)
            dir += u"/相册%1"_s.arg(folder, 2, 10, QChar(u'0'));
        QDir().mkpath(dir);
        for (int file = 0; file < scenario.filesPerFolder; ++file) {
            if (!writeRandomFile(dir + u"/IMG_%1.jpg"_s.arg(file, 4, 10, QChar(u'0')), scenario.fileBytes, random))
                return false;
        }
    }
    return true;
}

// Whether below folder are exactly the scenario's files and bytes.
bool holdsScenario(const QString &folder, const Scenario &scenario)
{
    return filesBelow(folder) == std::pair(scenario.files(), scenario.bytes());
}

void emptyFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// An sshd of our own on 127.0.0.1, with a key made for this run: nothing of the machine's
// own configuration is used or changed.
class LocalSshd
{
public:
    ~LocalSshd()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    bool start(const QString &folder)
    {
        const QString sshd = QStandardPaths::findExecutable(u"sshd"_s, { u"/usr/sbin"_s, u"/usr/local/sbin"_s });
        const QString keygen = QStandardPaths::findExecutable(u"ssh-keygen"_s);
        if (sshd.isEmpty() || keygen.isEmpty() || QStandardPaths::findExecutable(u"ssh"_s).isEmpty())
            return false;
        QDir().mkpath(folder);
        m_key = folder + u"/client_key"_s;
        for (const QString &key : QStringList { m_key, folder + u"/host_key"_s }) {
            if (QProcess::execute(keygen, { u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, key }) != 0)
                return false;
        }
        if (!QFile::copy(m_key + u".pub"_s, folder + u"/authorized_keys"_s))
            return false;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        probe.close();
        QFile config(folder + u"/sshd_config"_s);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringList {
            u"ListenAddress 127.0.0.1:%1"_s.arg(m_port),
            u"HostKey %1/host_key"_s.arg(folder),
            u"PidFile %1/sshd.pid"_s.arg(folder),
            u"AuthorizedKeysFile %1/authorized_keys"_s.arg(folder),
            u"StrictModes no"_s,
            u"PasswordAuthentication no"_s,
            u"KbdInteractiveAuthentication no"_s,
            u"UsePAM no"_s,
            u"PermitRootLogin prohibit-password"_s,
            u"Subsystem sftp internal-sftp"_s,
            u"LogLevel ERROR"_s,
        }.join(u'\n').toUtf8()
                     + '\n');
        config.close();
        if (::geteuid() == 0)
            QDir().mkpath(u"/run/sshd"_s); // its privilege separation folder
        m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        m_daemon.start(sshd, { u"-D"_s, u"-e"_s, u"-f"_s, config.fileName() });
        // Up once a login works.
        for (int attempt = 0; attempt < 50; ++attempt) {
            QProcess check;
            check.setProcessChannelMode(QProcess::MergedChannels);
            check.start(u"ssh"_s, options() + QStringList { login(), u"true"_s });
            if (check.waitForFinished() && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QStringList options() const
    {
        return { u"-i"_s, m_key, u"-o"_s, u"Port=%1"_s.arg(m_port), u"-o"_s, u"BatchMode=yes"_s, u"-o"_s,
            u"StrictHostKeyChecking=no"_s, u"-o"_s, u"UserKnownHostsFile=/dev/null"_s, u"-o"_s, u"LogLevel=ERROR"_s };
    }
    QString login() const
    {
        const passwd *user = ::getpwuid(::geteuid());
        return QString::fromLocal8Bit(user ? user->pw_name : "root") + u"@127.0.0.1"_s;
    }

private:
    QProcess m_daemon;
    QString m_key;
    quint16 m_port = 0;
};

enum class Direction { toPc, toPhone };

struct Places
{
    QString phoneSource; // the phone's storage: what is copied to the PC
    QString phoneTarget; // and where copies from the PC go (the phone list shows it)
    QString pcSource;
    QString pcTarget;

    QString source(Direction direction) const { return direction == Direction::toPc ? phoneSource : pcSource; }
    QString target(Direction direction) const { return direction == Direction::toPc ? pcTarget : phoneTarget; }
};

// Runs program until it ends, the event loop going meanwhile (the phone must be answered);
// whether it ended well.
bool runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    process.closeWriteChannel();
    runUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

pid_t spawnTar(const QStringList &arguments, int inFd, int outFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    QList<QByteArray> bytes = { "tar" };
    for (const QString &argument : arguments)
        bytes.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "tar", &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The same bytes through one loopback socket: tar writes the item into it, tar reads it out.
bool plainCopy(const QString &item, const QString &targetFolder)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const int sending = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool connected = ::connect(sending, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    const int receiving = connected ? ::accept(listener, nullptr, nullptr) : -1;
    ::close(listener);
    const QFileInfo info(item);
    const int devNull = ::open("/dev/null", O_RDWR);
    const pid_t reader = spawnTar({ u"-xf"_s, u"-"_s, u"-C"_s, targetFolder }, receiving, devNull);
    const pid_t writer = spawnTar({ u"-cf"_s, u"-"_s, u"-C"_s, info.path(), info.fileName() }, devNull, sending);
    ::close(sending);
    ::close(receiving);
    ::close(devNull);
    bool fine = connected && reader > 0 && writer > 0;
    for (const pid_t pid : { writer, reader }) {
        int status = 0;
        if (pid > 0 && (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
            fine = false;
    }
    return fine;
}

class Bench
{
public:
    Bench(Application &app, ScriptedPrompter &prompter, Places places, const LocalSshd *sshd)
        : m_app(app)
        , m_prompter(prompter)
        , m_places(std::move(places))
        , m_sshd(sshd)
    {
    }

    QStringList tools() const
    {
        QStringList names = { u"ours"_s };
        if (m_sshd) {
            for (const QString &tool : { u"sftp"_s, u"scp"_s, u"rsync"_s }) {
                if (!QStandardPaths::findExecutable(tool).isEmpty())
                    names.append(tool);
            }
        }
        names.append(u"plain"_s);
        return names;
    }

    // Seconds, or nothing when the copy did not arrive whole.
    std::optional<double> run(const QString &tool, const Scenario &scenario, Direction direction)
    {
        const QString target = m_places.target(direction);
        emptyFolder(target);
        ::sync(); // what the last run wrote weighs on no one's clock
        const QString item = m_places.source(direction) + u'/' + scenario.key;
        QElapsedTimer timer;
        bool fine = false;
        if (tool == u"ours"_s) {
            fine = ours(scenario, direction, timer);
        } else {
            timer.start();
            fine = baseline(tool, item, target, direction);
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        fine = fine && holdsScenario(target, scenario);
        emptyFolder(target);
        return fine ? std::optional(seconds) : std::nullopt;
    }

    // The folder copied to the PC again, unchanged: "skip the same files" moves nothing.
    std::optional<double> copyAgainUnchanged(const Scenario &scenario)
    {
        emptyFolder(m_places.pcTarget);
        QElapsedTimer first;
        if (!ours(scenario, Direction::toPc, first))
            return std::nullopt;
        const QStringList before = m_prompter.shown;
        m_prompter.queueChoice(1);
        QElapsedTimer timer;
        const bool fine = ours(scenario, Direction::toPc, timer);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool skippedAll = m_prompter.shown.size() > before.size() && m_prompter.shown.last().contains(u"已跳过"_s);
        emptyFolder(m_places.pcTarget);
        return fine && skippedAll ? std::optional(seconds) : std::nullopt;
    }

private:
    bool showPhoneFolder(const QString &folder, int rows)
    {
        if (m_app.phonePane().folder() == folder)
            m_app.phonePane().refresh();
        else
            m_app.phonePane().goTo(folder);
        return runUntil(
            [&] { return m_app.phonePane().folder() == folder && m_app.phoneFolder().rowCount() == rows; }, 20000);
    }

    // Copy and paste through the window; the clock runs from the paste to the job's end.
    bool ours(const Scenario &scenario, Direction direction, QElapsedTimer &timer)
    {
        if (direction == Direction::toPc) {
            if (!showPhoneFolder(u"/sdcard/src/"_s, int(std::size(scenarios))))
                return false;
            user::copyPhoneRows(m_app, { scenario.key });
            user::openPcFolder(m_app, m_places.pcTarget);
        } else {
            user::copyPcFiles(m_app, m_places.pcSource, { scenario.key });
            if (!showPhoneFolder(u"/sdcard/up/"_s, 0))
                return false;
        }
        timer.start();
        if (direction == Direction::toPc)
            user::pasteOnPcPage(m_app);
        else
            user::pasteOnPhonePage(m_app);
        return runUntil([&] { return !m_app.transfers().busy(); }, timeoutMs);
    }

    bool baseline(const QString &tool, const QString &item, const QString &target, Direction direction)
    {
        if (tool == u"plain"_s)
            return plainCopy(item, target);
        const QString remote = m_sshd->login() + u':';
        const QString from = direction == Direction::toPc ? QString(remote + item) : item;
        const QString to = direction == Direction::toPc ? QString(target + u'/') : QString(remote + target + u'/');
        if (tool == u"sftp"_s) {
            const QString command = direction == Direction::toPc ? u"get -r %1 %2/\n"_s.arg(item, target)
                                                                 : u"put -r %1 %2/\n"_s.arg(item, target);
            return runProgram(tool, m_sshd->options() + QStringList { u"-q"_s, u"-b"_s, u"-"_s, m_sshd->login() },
                command.toUtf8());
        }
        if (tool == u"scp"_s)
            return runProgram(tool, m_sshd->options() + QStringList { u"-q"_s, u"-r"_s, from, to });
        // rsync as people use it: -a, through ssh.
        const QString ssh = (QStringList { u"ssh"_s } + m_sshd->options()).join(u' ');
        return runProgram(tool, { u"-a"_s, u"-e"_s, ssh, from, to });
    }

    Application &m_app;
    ScriptedPrompter &m_prompter;
    Places m_places;
    const LocalSshd *m_sshd;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    PcWithPhoneProcess::prepareEnvironment();
    QApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    const int rounds = !args.isEmpty() && args.first().toInt() > 0 ? args.takeFirst().toInt() : 3;
    QList<Scenario> chosen;
    for (const Scenario &scenario : scenarios) {
        if (args.isEmpty() || args.contains(scenario.key))
            chosen.append(scenario);
    }

    QTemporaryDir work;
    const Places places { work.filePath(u"phone/src"_s), work.filePath(u"phone/up"_s), work.filePath(u"pc/src"_s),
        work.filePath(u"pc/down"_s) };
    for (const QString &folder : { places.phoneSource, places.phoneTarget, places.pcSource, places.pcTarget })
        QDir().mkpath(folder);
    // Every scenario is on the phone, for the phone list to show all of them; the PC's
    // sources are hard links to the same files.
    for (const Scenario &scenario : scenarios) {
        if (!makeScenario(places.phoneSource, scenario)
            || QProcess::execute(u"cp"_s, { u"-al"_s, places.phoneSource + u'/' + scenario.key, places.pcSource }) != 0) {
            std::fprintf(stderr, "cannot write the files under %s\n", qPrintable(work.path()));
            return 1;
        }
    }
    ::sync();

    LocalSshd sshd;
    const bool sshdUp = sshd.start(work.filePath(u"ssh"_s));
    if (!sshdUp)
        std::printf("no sshd with ssh here (openssh-server, openssh-client): sftp, scp and rsync are left out\n");

    PcWithPhoneProcess both(QStringLiteral(DOZOZADUR_PHONE), work.filePath(u"phone"_s));
    if (!both.connect())
        return 1;
    Bench bench(*both.pc.app, both.pc.prompter, places, sshdUp ? &sshd : nullptr);
    const QStringList tools = bench.tools();

    // times[scenario][direction][tool]; a failed run counts as missing.
    std::map<QString, std::map<Direction, std::map<QString, QList<double>>>> times;
    std::map<QString, std::map<Direction, qint64>> peakKib;
    for (int round = 0; round < rounds; ++round) {
        for (const Scenario &scenario : std::as_const(chosen)) {
            for (const Direction direction : { Direction::toPc, Direction::toPhone }) {
                for (const QString &tool : tools) {
                    if (tool == u"ours"_s)
                        processMemory::resetPeak();
                    if (const std::optional<double> seconds = bench.run(tool, scenario, direction))
                        times[scenario.key][direction][tool].append(*seconds);
                    else
                        std::fprintf(stderr, "%s: %s did not arrive whole\n", scenario.label, qPrintable(tool));
                    if (tool == u"ours"_s)
                        peakKib[scenario.key][direction] = std::max(peakKib[scenario.key][direction],
                            processMemory::peakResidentKib());
                }
            }
        }
    }

    std::printf("loopback, medians of %d rounds, seconds; ratios: ours / the other\n", rounds);
    std::printf("%-32s %-9s", "scenario", "direction");
    for (const QString &tool : tools)
        std::printf(" %8s", qPrintable(tool));
    std::printf(" %10s %10s %9s\n", "ours/sftp", "ours/plain", "peak RSS");
    for (const Scenario &scenario : std::as_const(chosen)) {
        for (const Direction direction : { Direction::toPc, Direction::toPhone }) {
            std::printf("%-32s %-9s", scenario.label, direction == Direction::toPc ? "phone>PC" : "PC>phone");
            std::map<QString, double> medians;
            for (const QString &tool : tools) {
                const QList<double> &values = times[scenario.key][direction][tool];
                if (values.isEmpty()) {
                    std::printf(" %8s", "failed");
                    continue;
                }
                medians[tool] = median(values);
                std::printf(" %8.2f", medians[tool]);
            }
            const auto ratio = [&](const QString &other) {
                return medians.count(u"ours"_s) && medians.count(other) ? medians[u"ours"_s] / medians[other] : -1.0;
            };
            std::printf(" %10.2f %10.2f %5lld MiB\n", ratio(u"sftp"_s), ratio(u"plain"_s),
                peakKib[scenario.key][direction] / 1024);
        }
    }

    const Scenario &small = scenarios[0];
    if (const std::optional<double> seconds = bench.copyAgainUnchanged(small))
        std::printf("%s copied to the PC again, unchanged, skipping the same files: %.2f s\n", small.label, *seconds);
    else
        std::printf("%s copied again, skipping the same files: did not skip them all\n", small.label);
    return 0;
}
