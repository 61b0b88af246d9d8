// Whole phone folders to the PC against the same files downloaded as a flat list, side by
// side in one run: a tree of many small files and one of a few large ones, served by
// dozozadur-phone (a separate process on loopback) and copied by copy and paste through
// the real window (offscreen). The flat lists are hard links to the tree's files, so the
// phone serves the same bytes both times. Prints times, rates and the peak memory of this
// process; nothing is asserted. Everything is removed at the end.
// Usage: bench_folder_download [small files] [large MiB] [folder]   (default 2000 and 50)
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
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 60 * 60 * 1000;

struct Set
{
    QString name; // the tree is /sdcard/<name>-tree, the flat list /sdcard/<name>-flat/
    int files;
    qint64 fileBytes;
    int folders; // the tree's files are spread over this many folders, two levels deep
};

// Writes the set's tree and, beside it, a flat folder of hard links to the same files.
bool makeSet(const QString &phoneRoot, const Set &set)
{
    QRandomGenerator random(7);
    QByteArray block(qMin<qint64>(set.fileBytes, 1024 * 1024), Qt::Uninitialized);
    const QString flat = phoneRoot + u'/' + set.name + u"-flat"_s;
    QDir().mkpath(flat);
    for (int i = 0; i < set.files; ++i) {
        const int folder = i % set.folders;
        const QString dir = phoneRoot + u'/' + set.name + u"-tree/第%1组/文件夹%2"_s.arg(folder % 4).arg(folder);
        QDir().mkpath(dir);
        const QString name = u"文件%1.bin"_s.arg(i, 5, 10, QChar(u'0'));
        QFile file(dir + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (qint64 written = 0; written < set.fileBytes; written += block.size()) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            if (file.write(block.constData(), qMin<qint64>(block.size(), set.fileBytes - written)) < 0)
                return false;
        }
        file.close();
        if (!QFile::link(file.fileName(), flat + u'/' + name) && !QFile::copy(file.fileName(), flat + u'/' + name))
            return false;
    }
    return true;
}

bool showPhoneFolder(Application &app, const QString &folder, int rows)
{
    app.phonePane().goTo(folder);
    return runUntil(
        [&] { return app.phoneFolder().rowCount() == rows && app.phonePane().folder() == folder; }, timeoutMs);
}

struct Timing
{
    double totalMs = -1;
    double walkMs = -1; // until the files were asked for
    bool complete = false;
};

// Pastes what was copied into an empty PC folder and times it until the transfers end.
Timing pasteInto(Application &app, const QString &pcFolder, const Set &set)
{
    QDir(pcFolder).removeRecursively();
    QDir().mkpath(pcFolder);
    user::openPcFolder(app, pcFolder);
    Timing timing;
    QElapsedTimer timer;
    // A tree is read as a job of its own, and its files are asked for as it ends.
    const QMetaObject::Connection walked = QObject::connect(&app.transfers(), &TransferSession::jobEnded, [&] {
        if (timing.walkMs < 0)
            timing.walkMs = double(timer.nsecsElapsed()) / 1e6;
    });
    timer.start();
    user::pasteOnPcPage(app);
    runUntil([&] { return !app.transfers().busy(); }, timeoutMs);
    timing.totalMs = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(walked);
    const auto [files, bytes] = filesBelow(pcFolder);
    timing.complete = files == set.files && bytes == set.files * set.fileBytes;
    QDir(pcFolder).removeRecursively();
    return timing;
}

double mibPerSecond(qint64 bytes, double ms)
{
    return double(bytes) / 1048576.0 / (ms / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    PcWithPhoneProcess::prepareEnvironment();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int smallFiles = args.size() > 1 ? args.at(1).toInt() : 2000;
    const qint64 largeMib = args.size() > 2 ? args.at(2).toLongLong() : 50;
    QTemporaryDir work(args.size() > 3 ? args.at(3) + u"/bench-XXXXXX"_s : QString());
    const QString phoneRoot = work.filePath(u"phone"_s);
    const QString pcFolder = work.filePath(u"pc"_s);
    const QList<Set> sets = {
        { u"small"_s, smallFiles, 4 * 1024, 20 },
        { u"large"_s, 20, largeMib * 1024 * 1024, 4 },
    };
    for (const Set &set : sets) {
        if (!makeSet(phoneRoot, set)) {
            std::fprintf(stderr, "cannot write the phone's files under %s\n", qPrintable(work.path()));
            return 1;
        }
    }

    // The files just made are on the disk before anything is timed: their write-back
    // would otherwise weigh on whichever download runs first.
    ::sync();
    PcWithPhoneProcess both(QStringLiteral(DOZOZADUR_PHONE), phoneRoot);
    if (!both.connect())
        return 1;
    Application &app = *both.pc.app;

    std::printf("loopback, each file asked for on its own as soon as the one before is written\n");
    std::printf("%-6s %6s %9s | %-28s | %-40s | %s\n", "set", "files", "MiB", "flat list: ms   MiB/s",
        "tree: ms   (walk ms)   MiB/s", "tree/flat");
    for (const Set &set : sets) {
        QStringList names;
        for (int i = 0; i < set.files; ++i)
            names.append(u"文件%1.bin"_s.arg(i, 5, 10, QChar(u'0')));
        const qint64 bytes = set.files * set.fileBytes;

        Timing flat;
        if (showPhoneFolder(app, u"/sdcard/"_s + set.name + u"-flat/"_s, set.files)) {
            user::copyPhoneRows(app, names);
            flat = pasteInto(app, pcFolder, set);
        }
        Timing tree;
        if (showPhoneFolder(app, u"/sdcard/"_s, 4)) {
            user::copyPhoneRows(app, { set.name + u"-tree"_s });
            tree = pasteInto(app, pcFolder, set);
        }
        std::printf("%-6s %6d %9.1f | %9.0f %8.1f %s | %9.0f (%8.0f) %8.1f %s | %5.2f\n", qPrintable(set.name),
            set.files, double(bytes) / 1048576.0, flat.totalMs, mibPerSecond(bytes, flat.totalMs),
            flat.complete ? "        " : "(broken)", tree.totalMs, tree.walkMs, mibPerSecond(bytes, tree.totalMs),
            tree.complete ? "        " : "(broken)", tree.totalMs / flat.totalMs);
    }
    std::printf("peak RSS of the PC program %lld MiB\n", processMemory::peakResidentKib() / 1024);

    return 0;
}
