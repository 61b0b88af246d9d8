// Lists one large PC folder into the real PC list and prints, side by side, the bare
// enumeration of the same folder, the entries with their kinds, and the whole fill of
// the list in natural order. Usage: bench_pc_listing [entries] (default 50000).
#include "browse/PcPane.h"
#include "platform/FileTypeIcons.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int rounds = 3;
// A folder in fifty, and files of a handful of kinds, as a download folder would hold.
constexpr int folderEvery = 50;
const char *const suffixes[] = { ".txt", ".jpg", ".mp3", ".pdf", ".mp4", "" };

// The best of a few rounds, in milliseconds: the least disturbed by the rest of the machine.
double bestOf(const std::function<void()> &work)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;

    QTemporaryDir folder;
    const QDir dir(folder.path());
    for (int i = 0; i < entries; ++i) {
        const QString name = QStringLiteral("entry %1").arg(i);
        if (i % folderEvery == 0) {
            dir.mkdir(name);
            continue;
        }
        QFile file(dir.filePath(name + QLatin1String(suffixes[i % std::size(suffixes)])));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }

    MainWindow window;
    FileTypeIcons icons;
    WidgetPrompter prompter(&window);
    PcPane pane(window.pc(), icons, window.actions(), prompter);
    qsizetype listed = 0;
    const double enumeration = bestOf(
        [&] { listed = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort).size(); });
    QList<bool> isFolder;
    const double withKinds = bestOf([&] { PcPane::folderEntries(folder.path(), false, &isFolder); });
    const double filled = bestOf([&] { pane.listFolder(folder.path()); });
    const int rows = window.pc().list()->model()->rowCount();

    std::printf("PC folder of %d entries (best of %d rounds)\n", entries, rounds);
    std::printf("%-34s %10s %8s\n", "", "ms", "entries");
    std::printf("%-34s %10.1f %8lld\n", "bare enumeration (QDir)", enumeration, qlonglong(listed));
    std::printf("%-34s %10.1f %8lld\n", "entries with their kinds", withKinds, qlonglong(listed));
    std::printf("%-34s %10.1f %8d\n", "fill of the PC list", filled, rows);
    return rows == listed ? 0 : 1;
}
