// A seeded fault soak: many short transfers between the real window and the phone peer on
// loopback, each disturbed once at a moment the seed picks: the phone killed, the PC disk
// filling up, a phone file changing, a second paste, the user cancelling, a phone that
// answers late (and owes a cancelled frame for seconds while the next paste waits),
// pictures still coming when a transfer starts, the phone reconnecting from the same host,
// an extra "|请继续发送|" before "|文件接收完毕|", a PC file growing while it is uploaded,
// pastes queued behind a folder walk, or nothing.
// After each run no file may be lost or hold bytes that are neither its old ones nor
// whole ones of its source, a run whose fault a sound program bears must have brought
// every chosen file, and nothing may be left waiting. A run may take as long as a late
// phone makes it, but while the phone is silent during a transfer the progress window
// must say so; a run that goes on with nothing held back by the phone has stalled.
//
// DOZOZADUR_SOAK_SEED and DOZOZADUR_SOAK_RUNS replace the seed and the number of runs; a
// run's files and fault depend only on the seed and its number. DOZOZADUR_SOAK_LATENESS
// (milliseconds) is the longest a late phone holds an answer, in every late run; without
// it the first late run holds up to firstLatenessMs and the others briefly. The long check
// is three seeds of 200 runs each with DOZOZADUR_SOAK_LATENESS=15000.
#include "PhonePeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/PhoneLink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 defaultSeed = 3;
constexpr int defaultRuns = 120;
constexpr int connectWaitMs = 10000;
// A folder's listing comes well within this; the user asks again after it, a few times.
constexpr int listingWaitMs = 1000;
constexpr int maxListingAttempts = 3;
// A run ends within a second or two, besides the time a late phone holds its answers; one
// still going after this long with nothing held back by the phone is left waiting.
constexpr int runBoundMs = 8000;
// No run outlasts this, however late the phone.
constexpr int lateRunCapMs = 10 * 60 * 1000;
// A phone silent for this long while a transfer waits on it shows in the progress window.
constexpr int silenceShownMs = 6000;
// The longest a late phone holds one answer unless DOZOZADUR_SOAK_LATENESS says: in the
// first late run, long past any guess a PC might make within ten seconds; in the others
// briefly, which keeps the CTest run short.
constexpr int firstLatenessMs = 12000;
constexpr int briefLatenessMs = 300;
// Behind a folder walk the phone lists each folder after a short while, so the walk's
// listings are still coming when the next pastes are made.
constexpr int walkListingDelayMs = 60;
constexpr qint64 minFileSize = 1024;
constexpr qint64 maxFileSize = 200 * 1024;
// Files that grow while uploaded are larger than what the PC hands the socket at once, so
// the growth can land while a file is on its way.
constexpr qint64 minGrowingSize = 5 * 1024 * 1024 / 4;
constexpr qint64 maxGrowingSize = 2 * 1024 * 1024;
// The file that fills the PC disk; it is nobody's target.
const QString fillerName = u"填满磁盘.bin"_s;
// PC files beside a folder download's target that the user may paste onto the phone
// behind the walk.
const QStringList uploadedBehindNames = { u"上传一.bin"_s, u"上传二.txt"_s };

const QStringList namePool = { u"a.txt"_s, u"照片.jpg"_s, u"报告 2024.doc"_s, u"b.bin"_s, u"音乐.mp3"_s, u"数据.dat"_s,
    u"笔记.txt"_s, u"视频 片段.mp4"_s, u"x_y-z.log"_s, u"文档(1).pdf"_s };

enum class Op { copyDown, cutDown, folderDown, uploadFlat, uploadTree, movePhone };
enum class Fault {
    killed,
    full,
    changed,
    secondPaste,
    cancelled,
    late,
    pictures,
    reconnect,
    extraContinue,
    growing,
    walkQueue,
    none
};
constexpr std::array allFaults
    = { Fault::killed, Fault::full, Fault::changed, Fault::secondPaste, Fault::cancelled, Fault::late, Fault::pictures,
          Fault::reconnect, Fault::extraContinue, Fault::growing, Fault::walkQueue, Fault::none };

bool isDownload(Op op)
{
    return op == Op::copyDown || op == Op::cutDown || op == Op::folderDown;
}

QString opText(Op op)
{
    switch (op) {
    case Op::copyDown:
        return u"copy phone->PC"_s;
    case Op::cutDown:
        return u"cut phone->PC"_s;
    case Op::folderDown:
        return u"copy phone folder->PC"_s;
    case Op::uploadFlat:
        return u"copy PC->phone (files)"_s;
    case Op::uploadTree:
        return u"copy PC->phone (folder)"_s;
    case Op::movePhone:
        return u"cut into another phone folder"_s;
    }
    return {};
}

QString faultText(Fault fault)
{
    switch (fault) {
    case Fault::killed:
        return u"killed"_s;
    case Fault::full:
        return u"full"_s;
    case Fault::changed:
        return u"changed"_s;
    case Fault::secondPaste:
        return u"second paste"_s;
    case Fault::cancelled:
        return u"cancelled"_s;
    case Fault::late:
        return u"late"_s;
    case Fault::pictures:
        return u"pictures"_s;
    case Fault::reconnect:
        return u"reconnect"_s;
    case Fault::extraContinue:
        return u"extra continue"_s;
    case Fault::growing:
        return u"growing"_s;
    case Fault::walkQueue:
        return u"walk queue"_s;
    case Fault::none:
        return u"none"_s;
    }
    return {};
}

// Faults a sound program bears without losing a file: every chosen file must arrive.
bool mustComplete(Fault fault)
{
    switch (fault) {
    case Fault::late:
    case Fault::pictures:
    case Fault::extraContinue:
    case Fault::growing:
    case Fault::walkQueue:
    case Fault::none:
        return true;
    default:
        return false;
    }
}

// Which operations a fault can meet. A second paste needs a paste the user can still
// reach: a download holds the window and a cut turns paste off until it ends, so only an
// upload can be pasted again while it runs. Pictures share the data channel with
// downloads, and go their own way beside an upload; only an upload has a PC file to grow
// or a phone answer to its last file; only a folder download walks.
QList<Op> opsFor(Fault fault)
{
    switch (fault) {
    case Fault::full:
        return { Op::copyDown, Op::cutDown, Op::folderDown };
    case Fault::changed:
        return { Op::copyDown, Op::cutDown, Op::movePhone };
    case Fault::secondPaste:
    case Fault::extraContinue:
    case Fault::growing:
        return { Op::uploadFlat, Op::uploadTree };
    case Fault::pictures:
        return { Op::copyDown, Op::cutDown, Op::folderDown, Op::uploadFlat };
    case Fault::walkQueue:
        return { Op::folderDown };
    default:
        return { Op::copyDown, Op::cutDown, Op::folderDown, Op::uploadFlat, Op::uploadTree, Op::movePhone };
    }
}

using testing::writeFile;

using Files = QMap<QString, QByteArray>; // path -> bytes

// A file of minSize to maxSize bytes; one in four holds the frame's end marker inside,
// which a receiver that looks for the marker instead of counting would cut short.
QByteArray fileContent(QRandomGenerator &rng, qint64 minSize = minFileSize, qint64 maxSize = maxFileSize)
{
    const qint64 size = rng.bounded(minSize, maxSize + 1);
    return rng.bounded(4) == 0 ? testing::markedContent(size - 8, char('a' + rng.bounded(26)))
                               : testing::randomBytes(size, rng);
}

// Every file below root (hidden ones too) by its path below prefix.
Files filesBelow(const QString &root, const QString &prefix)
{
    Files files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(prefix + QDir(root).relativeFilePath(path),
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

// The sizes of the contents a place may hold, for a report.
QString describe(const QList<QByteArray> &contents)
{
    if (contents.isEmpty())
        return u"nothing may be there"_s;
    QStringList sizes;
    for (const QByteArray &content : contents)
        sizes.append(QString::number(content.size()));
    sizes.removeDuplicates();
    return u"may hold "_s + sizes.join(u" or "_s) + u" bytes"_s;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A fault that fires once, when the run has moved threshold content bytes, when threshold
// files have left their folder (a move), or when the phone has sent threshold listings (a
// folder walk) or answers and frames of any kind since the paste; a negative threshold
// fires right after the paste. It runs from the event loop, as anything a user or the
// system does.
struct Trigger
{
    enum class By { bytes, files, listings, answers };
    By by = By::bytes;
    qint64 threshold = -1;
    std::function<void()> action;
    bool armed = false;
    bool pending = false;
    // A firing still queued goes with the trigger.
    QObject context;

    // The count the trigger goes by has reached value.
    void reached(By what, qint64 value)
    {
        if (what == by && threshold >= 0 && value >= threshold)
            fire();
    }

    void fire()
    {
        if (!armed)
            return;
        armed = false;
        pending = true;
        QTimer::singleShot(0, &context, [this] {
            pending = false;
            action();
        });
    }
};

struct Run
{
    int number = 0;
    Op op = Op::copyDown;
    Fault fault = Fault::none;
    QString moment; // when and what the fault was, for the report
    QString phoneFolder; // "/sdcard/轮07/"
    QString phoneDir; // that folder on disk
    QString pcDir; // a download's target, an upload's source
    QStringList selection; // the rows chosen
    Files phoneBefore; // by phone path
    Files pcBefore; // by PC path
    // Later bytes a phone file held during the run, by phone path.
    QHash<QString, QList<QByteArray>> changedTo;
    // Later bytes a PC file held during the run, by PC path.
    QHash<QString, QList<QByteArray>> grownTo;
    // Names of PC files in the PC folder pasted onto the phone folder behind a folder walk.
    QStringList uploadedBehind;
    QSet<QString> removed;
    bool changeBeforePaste = false;
    bool fullSkipped = false;
    // The answer to going on with a download the killed phone left, once it is back.
    bool resume = false;
    // Which button answers the one question about several existing targets.
    int existingChoice = 0;
    // A wait of the phone went unshown; reported once.
    bool waitUnshown = false;
    // How long a late phone stays busy once the user is about to cancel.
    int busyFor = 0;
    // The job the user cancelled has not ended yet: it need not show, unlike one after it.
    bool cancelledStillRunning = false;
    // Pictures: asked for by switching the picture view on before the folder is listed, or
    // by the thumbnails action after; the paste comes once the phone has sent this many.
    bool picturesByView = false;
    int picturesBeforePaste = 0;
    // The phone's picture frames sent since the run began; its listings, and its answers and
    // frames of any kind, since the paste.
    int picturesSent = 0;
    int listingsSent = 0;
    int answersSent = 0;

    // Whether the entry at a path below the run's phone or PC folder was chosen, itself or
    // by its top folder.
    bool chosen(const QString &below) const { return selection.contains(below.section(u'/', 0, 0)); }
};

} // namespace

class TestTransferSoak final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soak();

private:
    bool startPhone();
    void killPhone();
    bool openPhoneFolder(Run &run, const QString &folder, const QStringList &rows);
    QStringList phoneRows() const;

    bool prepare(Run &run, QRandomGenerator &rng);
    bool armFault(Run &run, QRandomGenerator &rng, Trigger &trigger);
    bool copyAndPaste(Run &run, QRandomGenerator &rng, Trigger &trigger);
    void askForPictures(bool byView);
    void prepareDownload(Run &run, QRandomGenerator &rng);
    void prepareUpload(Run &run, QRandomGenerator &rng);
    void prepareMove(Run &run, QRandomGenerator &rng);
    void addPictures(Run &run, QRandomGenerator &rng);
    void changeFile(Run &run, QRandomGenerator &rng);
    void growSources(Run &run, QRandomGenerator &rng);
    bool mountSmallDisk(Run &run, QRandomGenerator &rng, bool tooSmall);
    void fillDisk(const QString &folder);
    void queueChoices(const Run &run);
    void pasteOnRunPage(const Run &run);
    void pasteAgain(Run &run);
    void cancelWhileHeld(Run &run);
    bool waitOnPhone(Run &run, const std::function<bool()> &done, int boundMs);
    void checkWaitShown(Run &run);
    bool settle(Run &run, Trigger &trigger);
    bool phoneComesBack(Run &run, Trigger &trigger);
    bool phoneRelisted(Run &run, Trigger &trigger);
    bool recover();
    int check(const Run &run);
    void report(const Run &run, const QString &problem);

    Application &app() { return *m_pc->app; }

    std::unique_ptr<TestApp> m_pc;
    QTemporaryDir m_phoneRoot;
    QTemporaryDir m_pcRoot;
    std::unique_ptr<PhonePeer> m_phone;
    qint64 m_moved = 0;
    // Answers queued for choice questions, asked or not.
    qsizetype m_choicesQueued = 0;
    QString m_mounted; // the small disk of the run, if any
    // The longest a late phone holds an answer: set by DOZOZADUR_SOAK_LATENESS, or 0 for
    // firstLatenessMs in the first late run and briefLatenessMs after.
    int m_lateness = 0;
    bool m_lateRunSeen = false;
    // The late run's moment has come: the user cancels once the phone keeps the PC waiting,
    // then pastes again as soon as paste is on.
    bool m_cancelWhenHeld = false;
    bool m_pasteAgain = false;
    int m_lost = 0;
    int m_corrupted = 0;
    // Files a run whose fault a sound program bears did not bring.
    int m_incomplete = 0;
    int m_stalled = 0;
    // Waits of the phone during a transfer that the progress window did not show.
    int m_unshown = 0;
};

bool TestTransferSoak::startPhone()
{
    m_phone = std::make_unique<PhonePeer>(m_phoneRoot.path(), u"soak"_s, testing::loopbackNetwork(m_pc->portBase));
    return m_phone->start()
        && QTest::qWaitFor(
            [this] {
                return m_phone->isConnected() && !app().link().phoneAddress().isEmpty()
                    && !app().link().phoneDataAddress().isEmpty();
            },
            connectWaitMs);
}

void TestTransferSoak::killPhone()
{
    // Its sockets close with it, as when the phone program dies.
    m_phone.reset();
}

QStringList TestTransferSoak::phoneRows() const
{
    return sorted(testing::phoneRows(*m_pc->app));
}

// The user goes to the folder on the phone page and waits for its rows; true once they
// show. When the page shows something else instead, the user asks again, which the run
// reports: the page named a folder it did not list.
bool TestTransferSoak::openPhoneFolder(Run &run, const QString &folder, const QStringList &rows)
{
    user::showPhonePage(app());
    const auto shown = [&] { return app().phonePane().folder() == folder && phoneRows() == sorted(rows); };
    for (int attempt = 0; attempt < maxListingAttempts; ++attempt) {
        app().phonePane().goTo(folder);
        if (waitOnPhone(run, shown, listingWaitMs))
            return true;
        report(run,
            u"asked for %1, the phone page shows %2 with rows [%3]; asking again"_s.arg(
                folder, app().phonePane().folder(), phoneRows().join(u", "_s)));
    }
    return false;
}

// Phone files in /sdcard/轮NN/, some with older namesakes in the PC folder; the rows
// copied or cut and pasted on the PC page. A folder download copies 夹/, which holds files
// at three levels and an empty folder, and now and then a file beside it.
void TestTransferSoak::prepareDownload(Run &run, QRandomGenerator &rng)
{
    QStringList names = namePool;
    std::shuffle(names.begin(), names.end(), rng);
    const QDir phone(run.phoneDir);
    const QDir pc(run.pcDir);
    if (run.op == Op::folderDown) {
        const QStringList inTree = { u"夹/"_s + names.at(0), u"夹/子/"_s + names.at(1), u"夹/子/孙/"_s + names.at(2) };
        for (const QString &path : inTree)
            QVERIFY(writeFile(phone.filePath(path), fileContent(rng)));
        QVERIFY(phone.mkpath(u"夹/空"_s));
        QVERIFY(writeFile(phone.filePath(names.at(3)), fileContent(rng)));
        run.selection = { u"夹"_s };
        if (rng.bounded(2) == 0)
            run.selection.append(names.at(3));
        if (rng.bounded(3) == 0)
            QVERIFY(writeFile(
                pc.filePath(inTree.at(rng.bounded(3))), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
        if (run.fault == Fault::walkQueue) {
            for (const QString &name : uploadedBehindNames)
                QVERIFY(writeFile(pc.filePath(name), fileContent(rng)));
        }
        return;
    }
    names = names.first(rng.bounded(2, 6));
    for (const QString &name : std::as_const(names))
        QVERIFY(writeFile(phone.filePath(name), fileContent(rng)));
    for (const QString &name : std::as_const(names)) {
        if (rng.bounded(3) == 0)
            QVERIFY(writeFile(pc.filePath(name), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
    }
    for (const QString &name : std::as_const(names)) {
        if (run.selection.isEmpty() || rng.bounded(4) != 0)
            run.selection.append(name);
    }
}

// Pictures beside the run's files on the phone, some of them chosen for a download: the
// phone makes a real thumbnail of each.
void TestTransferSoak::addPictures(Run &run, QRandomGenerator &rng)
{
    const bool download = isDownload(run.op);
    const int count = rng.bounded(2, 5);
    for (int i = 0; i < count; ++i) {
        const QString name = u"图%1.png"_s.arg(i + 1);
        const QSize size(rng.bounded(100, 800), rng.bounded(80, 600));
        QVERIFY(
            writeFile(QDir(run.phoneDir).filePath(name), testing::pngPicture(size, QColor::fromRgb(rng.generate()))));
        if (download && rng.bounded(2) == 0)
            run.selection.append(name);
    }
}

// PC files, flat or a small folder tree, some with older namesakes on the phone; copied on
// the PC page and pasted into /sdcard/轮NN/.
void TestTransferSoak::prepareUpload(Run &run, QRandomGenerator &rng)
{
    QStringList names = namePool;
    std::shuffle(names.begin(), names.end(), rng);
    const QDir source(run.pcDir);
    const QDir phone(run.phoneDir);
    const bool growing = run.fault == Fault::growing;
    const auto content
        = [&rng, growing] { return growing ? fileContent(rng, minGrowingSize, maxGrowingSize) : fileContent(rng); };
    if (run.op == Op::uploadFlat) {
        names = names.first(rng.bounded(2, growing ? 4 : 6));
        for (const QString &name : std::as_const(names)) {
            QVERIFY(writeFile(source.filePath(name), content()));
            if (rng.bounded(3) == 0)
                QVERIFY(writeFile(phone.filePath(name), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
        }
        run.selection = names;
        return;
    }
    // 相册/ with files at two levels, and a file beside it.
    const QStringList inTree = { u"相册/"_s + names.at(0), u"相册/"_s + names.at(1), u"相册/子/"_s + names.at(2) };
    for (const QString &path : inTree)
        QVERIFY(writeFile(source.filePath(path), content()));
    QVERIFY(writeFile(source.filePath(names.at(3)), content()));
    run.selection = { u"相册"_s };
    if (rng.bounded(2) == 0)
        run.selection.append(names.at(3));
    // The phone may hold the folder already, with an older file of the same path.
    if (rng.bounded(2) == 0)
        QVERIFY(
            writeFile(phone.filePath(inTree.at(rng.bounded(3))), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
}

// Phone files in /sdcard/轮NN/ cut into its folder 目标/, which may hold an older file of
// the same name; sometimes a folder row is cut along, which stays where it is.
void TestTransferSoak::prepareMove(Run &run, QRandomGenerator &rng)
{
    QStringList names = namePool;
    std::shuffle(names.begin(), names.end(), rng);
    names = names.first(rng.bounded(2, 6));
    const QDir phone(run.phoneDir);
    QVERIFY(phone.mkdir(u"目标"_s));
    for (const QString &name : std::as_const(names))
        QVERIFY(writeFile(phone.filePath(name), fileContent(rng)));
    if (rng.bounded(3) == 0)
        QVERIFY(writeFile(
            phone.filePath(u"目标/"_s + names.first()), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
    for (const QString &name : std::as_const(names)) {
        if (run.selection.isEmpty() || rng.bounded(4) != 0)
            run.selection.append(name);
    }
    if (rng.bounded(4) == 0) {
        QVERIFY(writeFile(phone.filePath(u"夹/里面.txt"_s), "inside"));
        run.selection.append(u"夹"_s);
    }
}

// One chosen phone file shrinks, grows or goes, on the disk the phone serves.
void TestTransferSoak::changeFile(Run &run, QRandomGenerator &rng)
{
    QStringList files;
    for (const QString &name : std::as_const(run.selection)) {
        if (QFileInfo(QDir(run.phoneDir).filePath(name)).isFile())
            files.append(name);
    }
    if (files.isEmpty())
        return;
    const QString name = files.at(rng.bounded(files.size()));
    const QString phonePath = run.phoneFolder + name;
    QFile file(QDir(run.phoneDir).filePath(name));
    const int kind = rng.bounded(3);
    if (kind == 2) {
        run.moment += u", %1 removed"_s.arg(name);
        if (file.remove())
            run.removed.insert(phonePath);
        return;
    }
    if (!file.open(QIODevice::ReadWrite))
        return;
    QByteArray bytes = file.readAll();
    if (kind == 0) {
        bytes.truncate(rng.bounded(bytes.size()));
        file.resize(bytes.size());
        run.moment += u", %1 shrunk to %2 bytes"_s.arg(name).arg(bytes.size());
    } else {
        const QByteArray more = testing::randomBytes(rng.bounded(1, 64 * 1024), rng);
        file.write(more);
        bytes += more;
        run.moment += u", %1 grown to %2 bytes"_s.arg(name).arg(bytes.size());
    }
    run.changedTo[phonePath].append(bytes);
}

// Another program appends to the run's PC files while they are uploaded; whichever is on
// its way meets it in the middle. Each may arrive as it was when announced or as it grew.
void TestTransferSoak::growSources(Run &run, QRandomGenerator &rng)
{
    for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
        if (!run.chosen(it.key().mid(run.pcDir.size() + 1)))
            continue;
        QFile file(it.key());
        const QByteArray more = testing::randomBytes(rng.bounded(1, 64 * 1024), rng);
        if (!file.open(QIODevice::Append) || file.write(more) != more.size())
            continue;
        QList<QByteArray> &grown = run.grownTo[it.key()];
        grown.append((grown.isEmpty() ? it.value() : grown.constLast()) + more);
    }
    run.moment += u", the PC files grew"_s;
}

// A small disk of its own at the PC folder: too small for the files from the start, or
// with room for them until it is filled up while they come.
bool TestTransferSoak::mountSmallDisk(Run &run, QRandomGenerator &rng, bool tooSmall)
{
    constexpr qint64 page = 4096;
    const auto pages = [](qint64 bytes) { return (bytes + page - 1) / page * page; };
    qint64 old = 0;
    for (const QByteArray &bytes : std::as_const(run.pcBefore))
        old += pages(bytes.size());
    qint64 incoming = 0;
    for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
        if (run.chosen(it.key().mid(run.phoneFolder.size())))
            incoming += pages(it.value().size());
    }
    const qint64 size = old + (tooSmall ? incoming / 2 : incoming + pages(rng.bounded(64 * 1024)) + 4 * page);
    // What the folder held moves onto the small disk.
    const Files held = filesBelow(run.pcDir, QString());
    if (QProcess::execute(u"mount"_s, { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1"_s.arg(size), u"tmpfs"_s, run.pcDir })
        != 0)
        return false;
    m_mounted = run.pcDir;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (!writeFile(QDir(run.pcDir).filePath(it.key()), it.value()))
            return false;
    }
    return true;
}

// Another program takes the rest of the disk.
void TestTransferSoak::fillDisk(const QString &folder)
{
    QFile filler(QDir(folder).filePath(fillerName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray chunk(4096, 'f');
    while (filler.write(chunk) == chunk.size()) { }
}

// The run's folders on both sides and its files in them, and what they held.
bool TestTransferSoak::prepare(Run &run, QRandomGenerator &rng)
{
    const QString folderName = u"轮%1"_s.arg(run.number, 2, 10, QChar(u'0'));
    run.phoneFolder = u"/sdcard/"_s + folderName + u'/';
    run.phoneDir = QDir(m_phoneRoot.path()).filePath(folderName);
    run.pcDir = QDir(m_pcRoot.path()).filePath(folderName);
    if (!QDir().mkpath(run.phoneDir) || !QDir().mkpath(run.pcDir))
        return false;
    switch (run.op) {
    case Op::copyDown:
    case Op::cutDown:
    case Op::folderDown:
        prepareDownload(run, rng);
        break;
    case Op::uploadFlat:
    case Op::uploadTree:
        prepareUpload(run, rng);
        break;
    case Op::movePhone:
        prepareMove(run, rng);
        break;
    }
    if (run.fault == Fault::pictures)
        addPictures(run, rng);
    if (QTest::currentTestFailed())
        return false;
    run.existingChoice = rng.bounded(2) == 0 ? 0 : 2;
    run.phoneBefore = filesBelow(run.phoneDir, run.phoneFolder);
    run.pcBefore = filesBelow(run.pcDir, run.pcDir + u'/');

    return true;
}

// Picks the fault's moment and readies what it does; false when its set-up failed.
bool TestTransferSoak::armFault(Run &run, QRandomGenerator &rng, Trigger &trigger)
{
    qint64 total = 0;
    if (isDownload(run.op)) {
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
            if (run.chosen(it.key().mid(run.phoneFolder.size())))
                total += it.value().size();
        }
    } else if (run.op != Op::movePhone) {
        for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
            if (run.chosen(it.key().mid(run.pcDir.size() + 1)))
                total += it.value().size();
        }
    }
    // Most often after some of the bytes or files, now and then right at the paste.
    if (rng.bounded(8) != 0)
        trigger.threshold = run.op == Op::movePhone ? rng.bounded(run.selection.size()) : rng.bounded(total);
    trigger.by = run.op == Op::movePhone ? Trigger::By::files : Trigger::By::bytes;
    if (run.fault == Fault::walkQueue) {
        // Behind the walk: at the paste or after one to three of its four listings.
        trigger.by = Trigger::By::listings;
        trigger.threshold = rng.bounded(4) == 0 ? -1 : rng.bounded(1, 4);
    } else if (run.fault == Fault::late) {
        // Late: when the phone has answered a few of the run's requests.
        trigger.by = Trigger::By::answers;
        trigger.threshold = rng.bounded(4) == 0 ? -1 : rng.bounded(1, 4);
    }
    run.moment = trigger.threshold < 0        ? u"at the paste"_s
        : trigger.by == Trigger::By::files    ? u"after %1 files moved"_s.arg(trigger.threshold)
        : trigger.by == Trigger::By::listings ? u"after %1 listings of the walk"_s.arg(trigger.threshold)
        : trigger.by == Trigger::By::answers  ? u"after %1 answers"_s.arg(trigger.threshold)
                                              : u"after %1 of %2 bytes"_s.arg(trigger.threshold).arg(total);
    switch (run.fault) {
    case Fault::killed:
        trigger.action = [this] { killPhone(); };
        run.resume = rng.bounded(2) == 0;
        break;
    case Fault::full: {
        const bool tooSmall = rng.bounded(3) == 0;
        if (!mountSmallDisk(run, rng, tooSmall)) {
            if (!m_mounted.isEmpty())
                return false;
            run.fullSkipped = true;
            break;
        }
        if (tooSmall)
            run.moment = u"too small from the start"_s;
        else
            trigger.action = [this, folder = run.pcDir] { fillDisk(folder); };
        break;
    }
    case Fault::changed:
        if (rng.bounded(2) == 0) {
            run.changeBeforePaste = true;
            run.moment = u"between copy and paste"_s;
        } else {
            trigger.action = [this, &run, &rng] { changeFile(run, rng); };
        }
        break;
    case Fault::secondPaste:
        trigger.action = [this, &run] {
            queueChoices(run);
            user::pasteOnPhonePage(app());
        };
        break;
    case Fault::cancelled:
        trigger.action = [this] {
            if (app().progressWindow().isVisible())
                app().progressWindow().cancelButton()->click();
        };
        break;
    case Fault::late: {
        // Every answer and frame a little late, one in six as late as the run's lateness
        // allows. After the moment, the next time the phone keeps the PC waiting it stays
        // busy for seconds; the user cancels what runs and pastes again, so what was owed
        // comes long after the cancel, with the next paste waiting.
        const int lateness = m_lateness > 0 ? m_lateness : m_lateRunSeen ? briefLatenessMs : firstLatenessMs;
        m_lateRunSeen = true;
        m_phone->setAnswerDelay([lateness, rng = QRandomGenerator(rng.generate())](PhonePeer::Sent) mutable {
            return rng.bounded(6) == 0 ? rng.bounded(lateness / 4, lateness + 1) : rng.bounded(10, 61);
        });
        run.busyFor = rng.bounded(lateness * 3 / 4, lateness + 1);
        run.moment += u", then the phone busy for %1 ms, cancel and paste again"_s.arg(run.busyFor);
        trigger.action = [this] { m_cancelWhenHeld = true; };
        break;
    }
    case Fault::pictures: {
        run.picturesByView = rng.bounded(2) == 0;
        int pictures = 0;
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it)
            pictures += it.key().endsWith(u".png"_s) ? 1 : 0;
        run.picturesBeforePaste = rng.bounded(pictures);
        run.moment
            = u"pictures asked by the %1, paste after %2 of %3"_s.arg(run.picturesByView ? u"view"_s : u"action"_s)
                  .arg(run.picturesBeforePaste)
                  .arg(pictures);
        break;
    }
    case Fault::reconnect:
        trigger.action = [this] { m_phone->reconnect(); };
        run.resume = rng.bounded(2) == 0;
        break;
    case Fault::extraContinue:
        trigger.action = [this] { m_phone->setContinueBeforeDone(true); };
        break;
    case Fault::growing:
        trigger.action = [this, &run, &rng] { growSources(run, rng); };
        break;
    case Fault::walkQueue: {
        m_phone->setAnswerDelay([rng = QRandomGenerator(rng.generate())](PhonePeer::Sent what) mutable {
            return what == PhonePeer::Sent::listing ? rng.bounded(walkListingDelayMs / 2, walkListingDelayMs + 1) : 0;
        });
        const int variant = rng.bounded(3);
        if (variant != 0)
            run.uploadedBehind = uploadedBehindNames;
        run.moment += variant == 0 ? u", paste again"_s : variant == 1 ? u", paste an upload"_s : u", both"_s;
        trigger.action = [this, &run, variant] {
            if (variant != 1) {
                queueChoices(run);
                user::pasteOnPcPage(app());
            }
            if (variant != 0) {
                user::copyPcFiles(app(), run.pcDir, run.uploadedBehind);
                queueChoices(run);
                user::pasteOnPhonePage(app());
            }
        };
        break;
    }
    case Fault::none:
        run.moment.clear();
        break;
    }
    return true;
}

// The user's copy or cut, then the paste; false when the phone's folder did not show.
bool TestTransferSoak::copyAndPaste(Run &run, QRandomGenerator &rng, Trigger &trigger)
{
    const bool download = isDownload(run.op);
    QStringList rows;
    for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
        const QString below = it.key().mid(run.phoneFolder.size());
        const QString row = below.section(u'/', 0, 0);
        if (!rows.contains(row))
            rows.append(row);
    }
    if (run.op == Op::movePhone && !rows.contains(u"目标"_s))
        rows.append(u"目标"_s);
    if (run.fault == Fault::pictures && run.picturesByView)
        askForPictures(true);
    if (!openPhoneFolder(run, run.phoneFolder, rows))
        return false;
    if (run.fault == Fault::pictures && !run.picturesByView)
        askForPictures(false);
    if (download) {
        if (run.op == Op::cutDown)
            user::cutPhoneRows(app(), run.selection);
        else
            user::copyPhoneRows(app(), run.selection);
        user::openPcFolder(app(), run.pcDir);
    } else if (run.op == Op::movePhone) {
        user::cutPhoneRows(app(), run.selection);
        QStringList targetRows;
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
            if (it.key().startsWith(run.phoneFolder + u"目标/"_s))
                targetRows.append(it.key().section(u'/', -1));
        }
        if (!openPhoneFolder(run, run.phoneFolder + u"目标/"_s, targetRows))
            return false;
    } else {
        user::copyPcFiles(app(), run.pcDir, run.selection);
    }
    if (run.changeBeforePaste)
        changeFile(run, rng);
    if (run.fault == Fault::pictures)
        (void)waitOnPhone(
            run, [&run] { return run.picturesSent >= run.picturesBeforePaste; }, listingWaitMs);
    trigger.armed = static_cast<bool>(trigger.action);
    m_moved = 0;
    run.listingsSent = 0;
    run.answersSent = 0;
    queueChoices(run);
    pasteOnRunPage(run);
    if (trigger.threshold < 0)
        trigger.fire();
    return true;
}

// The picture view switched on (every listing then asks for the pictures not yet
// fetched, this one of the folder shown still) or the thumbnails action on the folder shown.
void TestTransferSoak::askForPictures(bool byView)
{
    user::showPhonePage(app());
    if (byView)
        app().window().phone().pictureViewAction()->setChecked(true);
    else
        app().window().actions().thumbnails()->trigger();
}

// The paste of the run's operation, on the page it belongs to.
void TestTransferSoak::pasteOnRunPage(const Run &run)
{
    if (isDownload(run.op))
        user::pasteOnPcPage(app());
    else
        user::pasteOnPhonePage(app());
}

// The phone keeps the PC waiting and stays busy; the user cancels and pastes again.
void TestTransferSoak::cancelWhileHeld(Run &run)
{
    if (!m_cancelWhenHeld || !m_phone || m_phone->heldBack() == 0)
        return;
    m_cancelWhenHeld = false;
    m_phone->holdBack(run.busyFor);
    if (app().progressWindow().isVisible()) {
        app().progressWindow().cancelButton()->click();
        run.cancelledStillRunning = app().transfers().busy();
    }
    m_pasteAgain = true;
    pasteAgain(run);
}

// The user who cancelled pastes again once paste is on: at once after a copy or an upload,
// after the cancelled run has ended for a cut or a move.
void TestTransferSoak::pasteAgain(Run &run)
{
    if (!m_pasteAgain || !app().window().actions().paste()->isEnabled())
        return;
    m_pasteAgain = false;
    queueChoices(run);
    pasteOnRunPage(run);
}

// The one question about several existing targets is answered by the run's button: all
// are overwritten (0), or each is asked about (2) and then overwritten. Each paste asks it
// at most once, so one answer waits in the queue for every paste.
void TestTransferSoak::queueChoices(const Run &run)
{
    while (m_choicesQueued <= m_pc->prompter.choicesShown.size()) {
        m_pc->prompter.queueChoice(run.existingChoice);
        ++m_choicesQueued;
    }
}

// Waits until done() holds; false when the PC has gone boundMs without it while the phone
// held nothing back (time a late phone takes is not counted, up to lateRunCapMs in all).
// Meanwhile every wait of the phone during a transfer must show in the progress window.
bool TestTransferSoak::waitOnPhone(Run &run, const std::function<bool()> &done, int boundMs)
{
    QElapsedTimer step;
    step.start();
    qint64 unheld = 0;
    (void)QTest::qWaitFor(
        [&] {
            if (done())
                return true;
            const qint64 elapsed = step.restart();
            if (!m_phone || m_phone->heldBack() == 0)
                unheld += elapsed;
            checkWaitShown(run);
            return unheld > boundMs;
        },
        lateRunCapMs);
    return done();
}

// While a transfer runs or waits to start and the phone holds back what it owes, the
// progress window says how long the phone has been silent; reported once a run. A job
// the user cancelled may end out of sight; what was pasted after it may not wait so.
void TestTransferSoak::checkWaitShown(Run &run)
{
    const TransferSession &transfers = app().transfers();
    const ProgressWindow &progress = app().progressWindow();
    if (progress.isVisible() || !transfers.busy())
        run.cancelledStillRunning = false;
    if (run.waitUnshown || !m_phone || m_phone->heldBack() == 0 || m_phone->quietMs() < silenceShownMs)
        return;
    if (transfers.waiting() == 0 && (!transfers.busy() || run.cancelledStillRunning))
        return;
    if (progress.isVisible() && progress.note().contains(u"已等待手机"_s))
        return;
    run.waitUnshown = true;
    ++m_unshown;
    report(run,
        u"UNSHOWN WAIT: the phone silent for %1 ms with a transfer %2, the progress window %3 \"%4\""_s
            .arg(m_phone->quietMs())
            .arg(transfers.busy() ? u"running"_s : u"waiting"_s)
            .arg(progress.isVisible() ? u"says"_s : u"hidden,"_s)
            .arg(progress.note()));
}

// Answers the questions as they come and waits until the run and whatever it queued has
// ended, the progress window has gone and the phone holds nothing back; false when that
// does not happen in time.
bool TestTransferSoak::settle(Run &run, Trigger &trigger)
{
    ScriptedPrompter &prompter = m_pc->prompter;
    return waitOnPhone(
        run,
        [&] {
            while (!prompter.heldQuestions.isEmpty()) {
                const QString question = prompter.heldQuestions.constFirst();
                if (question.contains(u"是否继续传输"_s))
                    prompter.answerHeldQuestion(run.resume);
                else
                    prompter.answerHeldQuestion(
                        question.endsWith(u"已存在,是否覆盖?"_s) || question.endsWith(u"全部覆盖吗?"_s));
            }
            pasteAgain(run);
            const TransferSession &transfers = app().transfers();
            const bool idle = !transfers.busy() && transfers.waiting() == 0 && !app().progressWindow().isVisible()
                && !QApplication::activeModalWidget() && prompter.heldQuestions.isEmpty()
                && (!m_phone || m_phone->heldBack() == 0);
            // A fault whose moment never came (the run ended before) is not waited for, nor
            // a paste again that paste never allowed (a cut or move had carried all).
            if (idle && !trigger.pending) {
                trigger.armed = false;
                m_cancelWhenHeld = false;
                m_pasteAgain = false;
            }
            return idle && !trigger.pending;
        },
        runBoundMs);
}

// The killed phone comes back on the same folder, as its program started again. The
// window lists its folder again and may offer to go on with a download the phone left,
// which the run answers; true once whatever that started has ended.
bool TestTransferSoak::phoneComesBack(Run &run, Trigger &trigger)
{
    QSignalSpy listed(app().window().phone().list()->model(), &QAbstractItemModel::modelReset);
    return startPhone() && QTest::qWaitFor([&listed] { return !listed.isEmpty(); }, connectWaitMs)
        && settle(run, trigger);
}

// After the phone connected again from the same host: the user opens the run's folder,
// and the window may offer to go on with a transfer the phone left, which the run
// answers; true once whatever that started has ended.
bool TestTransferSoak::phoneRelisted(Run &run, Trigger &trigger)
{
    if (!QTest::qWaitFor(
            [this] { return m_phone->isConnected() && !app().link().phoneAddress().isEmpty(); }, connectWaitMs))
        return false;
    QSignalSpy listed(app().window().phone().list()->model(), &QAbstractItemModel::modelReset);
    user::showPhonePage(app());
    app().phonePane().goTo(run.phoneFolder);
    return waitOnPhone(
               run, [&] { return !listed.isEmpty() && app().phonePane().folder() == run.phoneFolder; }, listingWaitMs)
        && settle(run, trigger);
}

// After a run that stalled or went wrong: the user gives up on the progress window and the
// phone is started anew, and what the window offers to go on with is declined, so nothing
// of that run reaches the next.
bool TestTransferSoak::recover()
{
    m_cancelWhenHeld = false;
    m_pasteAgain = false;
    ScriptedPrompter &prompter = m_pc->prompter;
    if (app().progressWindow().isVisible())
        app().progressWindow().cancelButton()->click();
    killPhone();
    while (!prompter.heldQuestions.isEmpty())
        prompter.answerHeldQuestion(false);
    if (!QTest::qWaitFor(
            [this] { return app().link().phoneAddress().isEmpty() && !app().transfers().busy(); }, connectWaitMs))
        return false;
    // The question about what the phone left comes with its first listing, before its rows.
    QSignalSpy listed(app().window().phone().list()->model(), &QAbstractItemModel::modelReset);
    if (!startPhone() || !QTest::qWaitFor([&listed] { return !listed.isEmpty(); }, connectWaitMs))
        return false;
    while (!prompter.heldQuestions.isEmpty())
        prompter.answerHeldQuestion(false);
    return QTest::qWaitFor(
        [this] { return !app().transfers().busy() && app().transfers().waiting() == 0; }, connectWaitMs);
}

void TestTransferSoak::report(const Run &run, const QString &problem)
{
    qInfo().noquote() << u"soak run %1 (%2, fault %3%4): %5"_s.arg(run.number)
                             .arg(opText(run.op), faultText(run.fault),
                                 run.moment.isEmpty() ? QString() : u" "_s + run.moment, problem);
}

// Each file from before the run must still be in one of the places it may be, holding
// bytes it may hold there; each file after the run must hold bytes its place may hold.
// Returns the number of problems found.
int TestTransferSoak::check(const Run &run)
{
    struct Expected
    {
        QString file;
        QList<std::pair<QString, QList<QByteArray>>> places;
    };
    QList<Expected> expected;
    QHash<QString, QList<QByteArray>> allowed;
    const auto versions = [&run](const QString &phonePath) {
        return QList<QByteArray> { run.phoneBefore.value(phonePath) } + run.changedTo.value(phonePath);
    };
    const auto pcVersions = [&run](const QString &pcPath) {
        return QList<QByteArray> { run.pcBefore.value(pcPath) } + run.grownTo.value(pcPath);
    };
    const auto expect = [&](const QString &file, const QList<std::pair<QString, QList<QByteArray>>> &places) {
        if (!run.removed.contains(file))
            expected.append({ file, places });
        for (const auto &[place, bytes] : places)
            allowed[place] += bytes;
    };
    // When the fault is one a sound program bears every chosen file arrives: the place it
    // must reach and the bytes it may hold there.
    QList<std::pair<QString, QList<QByteArray>>> wanted;
    const QString target = run.phoneFolder + u"目标/"_s;

    switch (run.op) {
    case Op::copyDown:
    case Op::cutDown:
    case Op::folderDown:
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
            const QString below = it.key().mid(run.phoneFolder.size());
            QList<std::pair<QString, QList<QByteArray>>> places { { it.key(), versions(it.key()) } };
            if (run.chosen(below)) {
                places.append({ run.pcDir + u'/' + below, versions(it.key()) });
                wanted.append({ run.pcDir + u'/' + below, { it.value() } });
            }
            expect(it.key(), places);
        }
        for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
            const QString below = it.key().mid(run.pcDir.size() + 1);
            const QString source = run.phoneFolder + below;
            expect(it.key(),
                { { it.key(),
                    QList<QByteArray> { it.value() }
                        + (run.chosen(below) ? versions(source) : QList<QByteArray>()) } });
            if (run.uploadedBehind.contains(below)) {
                allowed[source] += it.value();
                wanted.append({ source, { it.value() } });
            }
        }
        break;
    case Op::uploadFlat:
    case Op::uploadTree:
        for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
            expect(it.key(), { { it.key(), pcVersions(it.key()) } });
            const QString below = it.key().mid(run.pcDir.size() + 1);
            if (run.chosen(below)) {
                allowed[run.phoneFolder + below] += pcVersions(it.key());
                wanted.append({ run.phoneFolder + below, pcVersions(it.key()) });
            }
        }
        // An older namesake on the phone holds its bytes or the PC file's.
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it)
            expect(it.key(), { { it.key(), QList<QByteArray> { it.value() } + allowed.value(it.key()) } });
        break;
    case Op::movePhone:
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
            const QString below = it.key().mid(run.phoneFolder.size());
            if (!below.contains(u'/') && run.selection.contains(below)) {
                expect(it.key(), { { it.key(), versions(it.key()) }, { target + below, versions(it.key()) } });
                // The phone leaves a file where it is when the folder holds its name already.
                wanted.append({ run.phoneBefore.contains(target + below) ? it.key() : target + below, { it.value() } });
                continue;
            }
            QList<QByteArray> bytes { it.value() };
            if (it.key().startsWith(target) && run.selection.contains(it.key().mid(target.size())))
                bytes += versions(run.phoneFolder + it.key().mid(target.size()));
            expect(it.key(), { { it.key(), bytes } });
        }
        break;
    }

    Files after = filesBelow(run.phoneDir, run.phoneFolder);
    after.insert(filesBelow(run.pcDir, run.pcDir + u'/'));
    after.remove(run.pcDir + u'/' + fillerName);
    int problems = 0;
    for (const Expected &file : std::as_const(expected)) {
        const bool kept = std::any_of(file.places.cbegin(), file.places.cend(), [&after](const auto &place) {
            return after.contains(place.first) && place.second.contains(after.value(place.first));
        });
        if (!kept) {
            ++problems;
            ++m_lost;
            report(run, u"lost %1"_s.arg(file.file));
        }
    }
    if (mustComplete(run.fault) || run.fullSkipped) {
        for (const auto &[place, bytes] : std::as_const(wanted)) {
            if (!after.contains(place) || !bytes.contains(after.value(place))) {
                ++problems;
                ++m_incomplete;
                report(run, u"%1 did not arrive"_s.arg(place));
            }
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (allowed.value(it.key()).contains(it.value()))
            continue;
        ++problems;
        ++m_corrupted;
        if (QFileInfo(it.key()).fileName().startsWith(u".~"_s))
            report(run, u"temporary file left: %1"_s.arg(it.key()));
        else
            report(run,
                u"%1 holds %2 bytes that are none it may hold (%3)"_s.arg(it.key())
                    .arg(it.value().size())
                    .arg(describe(allowed.value(it.key()))));
    }
    return problems;
}

void TestTransferSoak::soak()
{
    const QString seedText = qEnvironmentVariable("DOZOZADUR_SOAK_SEED");
    bool ok = true;
    const quint32 seed = seedText.isEmpty() ? defaultSeed : seedText.toUInt(&ok);
    QVERIFY2(ok, "DOZOZADUR_SOAK_SEED is not a number");
    const int runs = qEnvironmentVariableIntValue("DOZOZADUR_SOAK_RUNS") > 0
        ? qEnvironmentVariableIntValue("DOZOZADUR_SOAK_RUNS")
        : defaultRuns;
    m_lateness = qEnvironmentVariableIntValue("DOZOZADUR_SOAK_LATENESS");
    QVERIFY2(m_lateness >= 0, "DOZOZADUR_SOAK_LATENESS is not a number of milliseconds");
    qInfo().noquote() << u"soak: seed %1, %2 runs, lateness %3"_s.arg(seed).arg(runs).arg(m_lateness > 0
            ? u"%1 ms"_s.arg(m_lateness)
            : u"%1 ms once, then %2 ms"_s.arg(firstLatenessMs).arg(briefLatenessMs));

    m_pc = std::make_unique<TestApp>();
    m_pc->start();
    m_pc->prompter.holdQuestions = true;
    QObject::connect(
        &app().transfers(), &TransferSession::bytesMoved, this, [this](qint64 bytes) { m_moved += bytes; });
    const auto unmount = qScopeGuard([this] {
        if (!m_mounted.isEmpty())
            QProcess::execute(u"umount"_s, { u"-l"_s, m_mounted });
    });

    QMap<Fault, int> faults;
    int skipped = 0;
    QElapsedTimer clock;
    clock.start();
    std::array<Fault, allFaults.size()> block = allFaults;
    QStringList spent;
    for (int number = 0; number < runs; ++number) {
        // Each block of runs meets every fault once, in an order of the seed's.
        const int inBlock = number % int(block.size());
        if (inBlock == 0) {
            block = allFaults;
            const std::array<quint32, 3> orderSeeds { seed, quint32(number / int(block.size())), 0xb10cu };
            QRandomGenerator order(orderSeeds.data(), orderSeeds.data() + orderSeeds.size());
            std::shuffle(block.begin(), block.end(), order);
        }
        const std::array<quint32, 2> runSeeds { seed, quint32(number) };
        QRandomGenerator rng(runSeeds.data(), runSeeds.data() + runSeeds.size());

        Run run;
        run.number = number;
        run.fault = block.at(inBlock);
        const QList<Op> ops = opsFor(run.fault);
        run.op = ops.at(rng.bounded(ops.size()));
        if (!m_phone)
            QVERIFY2(startPhone(), "the phone peer did not connect");

        Trigger trigger;
        const qsizetype shownBefore = m_pc->prompter.shown.size();
        QMetaObject::Connection byBytes = QObject::connect(&app().transfers(), &TransferSession::bytesMoved, this,
            [this, &trigger] { trigger.reached(Trigger::By::bytes, m_moved); });
        // Files leaving their folder in a move; a late phone keeping the PC waiting.
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, this, [&] {
            cancelWhileHeld(run);
            if (run.op != Op::movePhone)
                return;
            int gone = 0;
            for (const QString &name : std::as_const(run.selection))
                gone += QFileInfo::exists(QDir(run.phoneDir).filePath(name)) ? 0 : 1;
            trigger.reached(Trigger::By::files, gone);
        });
        QMetaObject::Connection bySent
            = QObject::connect(m_phone.get(), &PhonePeer::sent, this, [&](PhonePeer::Sent what) {
                  if (what == PhonePeer::Sent::picture)
                      ++run.picturesSent;
                  if (what == PhonePeer::Sent::listing)
                      trigger.reached(Trigger::By::listings, ++run.listingsSent);
                  trigger.reached(Trigger::By::answers, ++run.answersSent);
              });
        const bool prepared = prepare(run, rng) && armFault(run, rng, trigger) && copyAndPaste(run, rng, trigger);
        // The run before is gone once this one's listing has come: the phone's refresh
        // after it came earlier on the same channel.
        for (const QString &folder : std::as_const(spent))
            QDir(folder).removeRecursively();
        watch.start();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(prepared, qPrintable(u"run %1 could not be set up"_s.arg(number)));
        if (run.fullSkipped)
            ++skipped;
        else
            ++faults[run.fault];

        bool stalled = !settle(run, trigger);
        if (!stalled && !m_phone)
            stalled = !phoneComesBack(run, trigger);
        if (!stalled && run.fault == Fault::reconnect)
            stalled = !phoneRelisted(run, trigger);
        if (stalled) {
            ++m_stalled;
            const ProgressWindow &progress = app().progressWindow();
            report(run,
                u"STALLED: busy %1, waiting %2, window %3 \"%4\" %5, the phone holds %6"_s.arg(app().transfers().busy())
                    .arg(app().transfers().waiting())
                    .arg(progress.isVisible())
                    .arg(progress.progressText().simplified(), progress.note())
                    .arg(m_phone ? m_phone->heldBack() : 0));
            QVERIFY2(recover(), "the window did not come back after a stalled run");
        }
        watch.stop();
        QObject::disconnect(byBytes);
        QObject::disconnect(bySent);
        trigger.armed = false;
        m_cancelWhenHeld = false;
        m_pasteAgain = false;
        if (m_phone) {
            m_phone->setAnswerDelay({});
            m_phone->holdBack(0);
            m_phone->setContinueBeforeDone(false);
        }
        app().window().phone().pictureViewAction()->setChecked(false);
        if (check(run) > 0 || stalled || run.waitUnshown) {
            const QStringList shown = m_pc->prompter.shown.mid(shownBefore);
            report(run, u"shown: "_s + (shown.isEmpty() ? u"nothing"_s : shown.join(u" | "_s)));
            if (!stalled)
                QVERIFY2(recover(), "the window did not come back after a run that went wrong");
        }

        if (!m_mounted.isEmpty()) {
            // The PC page leaves the small disk before it goes.
            user::openPcFolder(app(), m_pcRoot.path());
            QVERIFY(QProcess::execute(u"umount"_s, { std::exchange(m_mounted, {}) }) == 0);
        }
        spent = { run.phoneDir, run.pcDir };
    }

    QStringList met;
    for (const Fault fault : allFaults)
        met.append(u"%1 %2"_s.arg(faultText(fault)).arg(faults.value(fault)));
    const QString summary
        = u"soak: seed %1, %2 runs: %3 lost, %4 corrupted, %5 incomplete, %6 stalled, %7 waits unshown (faults: %8; "
          "skipped %9) in %10 s"_s.arg(seed)
              .arg(runs)
              .arg(m_lost)
              .arg(m_corrupted)
              .arg(m_incomplete)
              .arg(m_stalled)
              .arg(m_unshown)
              .arg(met.join(u", "_s))
              .arg(skipped)
              .arg(clock.elapsed() / 1000);
    qInfo().noquote() << summary;
    QVERIFY2(
        m_lost == 0 && m_corrupted == 0 && m_incomplete == 0 && m_stalled == 0 && m_unshown == 0, qPrintable(summary));
}

QTEST_MAIN(TestTransferSoak)
#include "tst_transfer_soak.moc"
