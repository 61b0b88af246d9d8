// Whole folders uploaded to dozozadur-phone by copy and paste through the real window
// (offscreen), the phone peer a separate process on loopback; beside each, in the same
// run, the same files uploaded as one flat list of files (copied from one folder). Two shapes: many small files in
// a tree of folders, and a few large ones. Prints the times side by side and the peak
// memory of this process; nothing is asserted. The files live in a temporary folder that
// goes when the run ends; the flat folders hold hard links to the tree's files.
// Usage: bench_folder_upload [folder]   (default: the system's temporary folder)
#include "EventLoopWait.h"
#include "FilesBelow.h"
#include "PcWithPhoneProcess.h"
#include "ProcessMemory.h"
#include "UserActions.h"
#include "app/Application.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 30 * 60 * 1000;

struct Shape
{
    const char *label;
    int folders;
    int filesPerFolder;
    qint64 fileBytes;
};

// root/NAME/dNN/fNNN, and flat/ holding a hard link to each file. The names of the
// files in flat/.
QStringList makeTree(const QString &root, const QString &flat, const Shape &shape)
{
    QByteArray content(shape.fileBytes, Qt::Uninitialized);
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);
    QDir().mkpath(flat);
    QStringList flatNames;
    for (int folder = 0; folder < shape.folders; ++folder) {
        const QString dir = root + u"/d%1"_s.arg(folder, 2, 10, QChar(u'0'));
        QDir().mkpath(dir);
        for (int file = 0; file < shape.filesPerFolder; ++file) {
            const QString name = u"f%1"_s.arg(file, 3, 10, QChar(u'0'));
            QFile out(dir + u'/' + name);
            // Each file its own bytes, so no file passes for another.
            memcpy(content.data(), &file, sizeof file);
            memcpy(content.data() + sizeof file, &folder, sizeof folder);
            if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
                return {};
            const QString flatName = u"d%1-%2"_s.arg(folder, 2, 10, QChar(u'0')).arg(name);
            if (::link(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(flat + u'/' + flatName).constData())
                != 0)
                return {};
            flatNames.append(flatName);
        }
    }
    return flatNames;
}

// Empties the phone's storage and has the phone list show it empty, so that the next
// paste asks nothing.
bool emptyPhone(Application &app, const QString &phoneRoot)
{
    const QDir root(phoneRoot);
    for (const QFileInfo &entry : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    app.phonePane().refresh();
    return runUntil([&] { return app.phoneFolder().rowCount() == 0; }, 20000);
}

struct Run
{
    double ms = 0;
    qint64 peakMib = 0;
    qint64 filesOnPhone = 0;
    bool operator<(const Run &other) const { return ms < other.ms; }
};

// Times a paste on the phone page until the upload it started has ended.
Run timedPaste(Application &app, const QString &phoneRoot)
{
    processMemory::resetPeak();
    QElapsedTimer timer;
    timer.start();
    user::pasteOnPhonePage(app);
    (void)runUntil([&] { return !app.transfers().busy(); }, timeoutMs);
    Run run { double(timer.nsecsElapsed()) / 1e6, processMemory::peakResidentKib() / 1024, filesBelow(phoneRoot).first };
    emptyPhone(app, phoneRoot);
    return run;
}

void report(const char *label, const char *how, const Run &run, qint64 files, qint64 bytes, double flatMs)
{
    std::printf("%-22s %-5s %8.0f ms  %7.1f MiB/s  %7.0f files/s  %5.2f x flat  peak RSS %lld MiB%s\n", label, how,
        run.ms, double(bytes) / 1048576.0 / (run.ms / 1000.0), double(files) / (run.ms / 1000.0), run.ms / flatMs,
        run.peakMib, run.filesOnPhone == files ? "" : "  (files missing on the phone)");
}

} // namespace

int main(int argc, char **argv)
{
    PcWithPhoneProcess::prepareEnvironment();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    QTemporaryDir work(args.size() > 1 ? args.at(1) + u"/bench-XXXXXX"_s : QString());
    const QString phoneRoot = work.filePath(u"phone"_s);
    QDir().mkpath(phoneRoot);
    std::printf("loopback, folder %s\n", qPrintable(work.path()));

    PcWithPhoneProcess both(QStringLiteral(DOZOZADUR_PHONE), phoneRoot);
    if (!both.connect())
        return 1;
    Application &app = *both.pc.app;
    app.window().phone().pathBox()->setText(u"/sdcard/"_s);
    if (!emptyPhone(app, phoneRoot)) {
        std::fprintf(stderr, "the phone peer did not list its storage\n");
        return 1;
    }

    const Shape shapes[] = {
        { "2000 files of 4 KiB", 20, 100, 4 * 1024 },
        { "20 files of 50 MiB", 2, 10, 50 * 1024 * 1024 },
    };
    for (const Shape &shape : shapes) {
        const QString pcRoot = work.filePath(u"pc"_s);
        const QString flat = work.filePath(u"flat"_s);
        const QStringList flatNames = makeTree(pcRoot + u"/tree"_s, flat, shape);
        if (flatNames.isEmpty()) {
            std::fprintf(stderr, "cannot write the files under %s\n", qPrintable(work.path()));
            return 1;
        }
        const qint64 files = flatNames.size();
        const qint64 bytes = files * shape.fileBytes;

        // The copy is made before the clock starts: the paste is what is timed. Each
        // way runs twice, in turn, and its better time counts, so that a busy moment of
        // the machine does not land on one way only.
        auto flatUpload = [&] {
            user::copyPcFiles(app, flat, flatNames);
            return timedPaste(app, phoneRoot);
        };
        auto treeUpload = [&] {
            user::copyPcFiles(app, pcRoot, { u"tree"_s });
            return timedPaste(app, phoneRoot);
        };
        Run flatRun = flatUpload();
        Run treeRun = treeUpload();
        treeRun = std::min(treeRun, treeUpload());
        flatRun = std::min(flatRun, flatUpload());
        report(shape.label, "flat", flatRun, files, bytes, flatRun.ms);
        report(shape.label, "tree", treeRun, files, bytes, flatRun.ms);

        QDir(pcRoot).removeRecursively();
        QDir(flat).removeRecursively();
    }

    return 0;
}
