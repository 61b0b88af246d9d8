// A seeded fault soak: many short transfers between the real window and the phone peer on
// loopback, each disturbed once at a moment the seed picks (the phone killed, the PC disk
// filling up, a phone file changing, a second paste, the user cancelling, or nothing).
// After each run no file may be lost or hold bytes that are neither its old ones nor
// whole ones of its source, a run without a fault must have brought every chosen file,
// and nothing may be left waiting.
//
// DOZOZADUR_SOAK_SEED and DOZOZADUR_SOAK_RUNS replace the seed and the number of runs; a
// run's files and fault depend only on the seed and its number.
#include "PhonePeer.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestPorts.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"
#include "ui/ProgressWindow.h"
#include "wire/PhoneLink.h"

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
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 defaultSeed = 3;
constexpr int defaultRuns = 120;
constexpr int connectWaitMs = 10000;
// A folder's listing comes well within this; the user asks again after it, a few times.
constexpr int listingWaitMs = 1000;
constexpr int maxListingAttempts = 3;
// A run ends within a second or two; one still going after this is left waiting.
constexpr int runBoundMs = 8000;
constexpr qint64 minFileSize = 1024;
constexpr qint64 maxFileSize = 200 * 1024;
// The file that fills the PC disk; it is nobody's target.
const QString fillerName = u"填满磁盘.bin"_s;

const QStringList namePool = { u"a.txt"_s, u"照片.jpg"_s, u"报告 2024.doc"_s, u"b.bin"_s, u"音乐.mp3"_s, u"数据.dat"_s,
    u"笔记.txt"_s, u"视频 片段.mp4"_s, u"x_y-z.log"_s, u"文档(1).pdf"_s };

enum class Op { copyDown, cutDown, uploadFlat, uploadTree, movePhone };
enum class Fault { killed, full, changed, secondPaste, cancelled, none };
constexpr std::array allFaults
    = { Fault::killed, Fault::full, Fault::changed, Fault::secondPaste, Fault::cancelled, Fault::none };

QString opText(Op op)
{
    switch (op) {
    case Op::copyDown:
        return u"copy phone->PC"_s;
    case Op::cutDown:
        return u"cut phone->PC"_s;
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
    case Fault::none:
        return u"none"_s;
    }
    return {};
}

// Which operations a fault can meet. A second paste needs a paste the user can still
// reach: a download holds the window and a cut turns paste off until it ends, so only an
// upload can be pasted again while it runs.
QList<Op> opsFor(Fault fault)
{
    switch (fault) {
    case Fault::full:
        return { Op::copyDown, Op::cutDown };
    case Fault::changed:
        return { Op::copyDown, Op::cutDown, Op::movePhone };
    case Fault::secondPaste:
        return { Op::uploadFlat, Op::uploadTree };
    default:
        return { Op::copyDown, Op::cutDown, Op::uploadFlat, Op::uploadTree, Op::movePhone };
    }
}

using testing::writeFile;

using Files = QMap<QString, QByteArray>; // path -> bytes

// A file of about size bytes; one in four holds the frame's end marker inside, which a
// receiver that looks for the marker instead of counting would cut short.
QByteArray fileContent(QRandomGenerator &rng)
{
    const qint64 size = rng.bounded(minFileSize, maxFileSize + 1);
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

// A fault that fires once, when the run has moved threshold content bytes or, for a
// move, when threshold files have left their folder; a negative threshold fires right
// after the paste. It runs from the event loop, as anything a user or the system does.
struct Trigger
{
    qint64 threshold = -1;
    std::function<void()> action;
    bool armed = false;
    bool pending = false;
    // A firing still queued goes with the trigger.
    QObject context;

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
    QSet<QString> removed;
    bool changeBeforePaste = false;
    bool fullSkipped = false;
    // The answer to going on with a download the killed phone left, once it is back.
    bool resume = false;
    // Which button answers the one question about several existing targets.
    int existingChoice = 0;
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
    bool openPhoneFolder(const Run &run, const QString &folder, const QStringList &rows);
    QStringList phoneRows() const;

    bool prepare(Run &run, QRandomGenerator &rng);
    bool armFault(Run &run, QRandomGenerator &rng, Trigger &trigger);
    bool copyAndPaste(Run &run, QRandomGenerator &rng, Trigger &trigger);
    void prepareDownload(Run &run, QRandomGenerator &rng);
    void prepareUpload(Run &run, QRandomGenerator &rng);
    void prepareMove(Run &run, QRandomGenerator &rng);
    void changeFile(Run &run, QRandomGenerator &rng);
    bool mountSmallDisk(Run &run, QRandomGenerator &rng, bool tooSmall);
    void fillDisk(const QString &folder);
    void queueChoices(const Run &run);
    bool settle(const Run &run, Trigger &trigger);
    bool phoneComesBack(const Run &run, Trigger &trigger);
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
    int m_lost = 0;
    int m_corrupted = 0;
    // Files a run without a fault did not bring.
    int m_incomplete = 0;
    int m_stalled = 0;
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
bool TestTransferSoak::openPhoneFolder(const Run &run, const QString &folder, const QStringList &rows)
{
    user::showPhonePage(app());
    const auto shown = [&] { return app().phonePane().folder() == folder && phoneRows() == sorted(rows); };
    for (int attempt = 0; attempt < maxListingAttempts; ++attempt) {
        app().phonePane().goTo(folder);
        if (QTest::qWaitFor(shown, listingWaitMs))
            return true;
        report(run,
            u"asked for %1, the phone page shows %2 with rows [%3]; asking again"_s.arg(
                folder, app().phonePane().folder(), phoneRows().join(u", "_s)));
    }
    return false;
}

// Phone files in /sdcard/轮NN/, some with older namesakes in the PC folder; the rows
// copied or cut and pasted on the PC page.
void TestTransferSoak::prepareDownload(Run &run, QRandomGenerator &rng)
{
    QStringList names = namePool;
    std::shuffle(names.begin(), names.end(), rng);
    names = names.first(rng.bounded(2, 6));
    for (const QString &name : std::as_const(names))
        QVERIFY(writeFile(QDir(run.phoneDir).filePath(name), fileContent(rng)));
    for (const QString &name : std::as_const(names)) {
        if (rng.bounded(3) == 0)
            QVERIFY(writeFile(QDir(run.pcDir).filePath(name), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
    }
    for (const QString &name : std::as_const(names)) {
        if (run.selection.isEmpty() || rng.bounded(4) != 0)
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
    if (run.op == Op::uploadFlat) {
        names = names.first(rng.bounded(2, 6));
        for (const QString &name : std::as_const(names)) {
            QVERIFY(writeFile(source.filePath(name), fileContent(rng)));
            if (rng.bounded(3) == 0)
                QVERIFY(writeFile(phone.filePath(name), testing::randomBytes(rng.bounded(1, 50 * 1024), rng)));
        }
        run.selection = names;
        return;
    }
    // 相册/ with files at two levels, and a file beside it.
    const QStringList inTree = { u"相册/"_s + names.at(0), u"相册/"_s + names.at(1), u"相册/子/"_s + names.at(2) };
    for (const QString &path : inTree)
        QVERIFY(writeFile(source.filePath(path), fileContent(rng)));
    QVERIFY(writeFile(source.filePath(names.at(3)), fileContent(rng)));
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
    for (const QString &name : std::as_const(run.selection))
        incoming += pages(QFileInfo(QDir(run.phoneDir).filePath(name)).size());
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
    if (run.op == Op::copyDown || run.op == Op::cutDown) {
        for (const QString &name : std::as_const(run.selection))
            total += run.phoneBefore.value(run.phoneFolder + name).size();
    } else if (run.op != Op::movePhone) {
        for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
            if (run.selection.contains(it.key().mid(run.pcDir.size() + 1).section(u'/', 0, 0)))
                total += it.value().size();
        }
    }
    // Most often after some of the bytes or files, now and then right at the paste.
    if (rng.bounded(8) != 0)
        trigger.threshold = run.op == Op::movePhone ? rng.bounded(run.selection.size()) : rng.bounded(total);
    run.moment = trigger.threshold < 0 ? u"at the paste"_s
        : run.op == Op::movePhone      ? u"after %1 files moved"_s.arg(trigger.threshold)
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
    case Fault::none:
        run.moment.clear();
        break;
    }
    return true;
}

// The user's copy or cut, then the paste; false when the phone's folder did not show.
bool TestTransferSoak::copyAndPaste(Run &run, QRandomGenerator &rng, Trigger &trigger)
{
    const bool download = run.op == Op::copyDown || run.op == Op::cutDown;
    QStringList rows;
    for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
        const QString below = it.key().mid(run.phoneFolder.size());
        const QString row = below.section(u'/', 0, 0);
        if (!rows.contains(row))
            rows.append(row);
    }
    if (run.op == Op::movePhone && !rows.contains(u"目标"_s))
        rows.append(u"目标"_s);
    if (!openPhoneFolder(run, run.phoneFolder, rows))
        return false;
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
    trigger.armed = static_cast<bool>(trigger.action);
    m_moved = 0;
    queueChoices(run);
    if (download)
        user::pasteOnPcPage(app());
    else
        user::pasteOnPhonePage(app());
    if (trigger.threshold < 0)
        trigger.fire();
    return true;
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

// Answers the questions as they come and waits until the run and whatever it queued has
// ended and the progress window has gone; false when that does not happen in time.
bool TestTransferSoak::settle(const Run &run, Trigger &trigger)
{
    ScriptedPrompter &prompter = m_pc->prompter;
    return QTest::qWaitFor(
        [&] {
            while (!prompter.heldQuestions.isEmpty()) {
                const QString question = prompter.heldQuestions.constFirst();
                if (question.contains(u"是否继续传输"_s))
                    prompter.answerHeldQuestion(run.resume);
                else
                    prompter.answerHeldQuestion(
                        question.endsWith(u"已存在,是否覆盖?"_s) || question.endsWith(u"全部覆盖吗?"_s));
            }
            const TransferSession &transfers = app().transfers();
            const bool idle = !transfers.busy() && transfers.waiting() == 0 && !app().progressWindow().isVisible()
                && !QApplication::activeModalWidget();
            // A fault whose moment never came (the run ended before) is not waited for.
            if (idle && !trigger.pending)
                trigger.armed = false;
            return idle && !trigger.pending;
        },
        runBoundMs);
}

// The killed phone comes back on the same folder, as its program started again. The
// window lists its folder again and may offer to go on with a download the phone left,
// which the run answers; true once whatever that started has ended.
bool TestTransferSoak::phoneComesBack(const Run &run, Trigger &trigger)
{
    QSignalSpy listed(app().window().phone().list()->model(), &QAbstractItemModel::modelReset);
    return startPhone() && QTest::qWaitFor([&listed] { return !listed.isEmpty(); }, connectWaitMs)
        && settle(run, trigger);
}

// After a stall: the user gives up on the progress window and the phone is started anew,
// so nothing of the stalled run reaches the next.
bool TestTransferSoak::recover()
{
    if (app().progressWindow().isVisible())
        app().progressWindow().cancelButton()->click();
    killPhone();
    while (!m_pc->prompter.heldQuestions.isEmpty())
        m_pc->prompter.answerHeldQuestion(false);
    return QTest::qWaitFor(
        [this] { return app().link().phoneAddress().isEmpty() && !app().transfers().busy(); }, connectWaitMs);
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
    const auto expect = [&](const QString &file, const QList<std::pair<QString, QList<QByteArray>>> &places) {
        if (!run.removed.contains(file))
            expected.append({ file, places });
        for (const auto &[place, bytes] : places)
            allowed[place] += bytes;
    };
    // Without a fault every chosen file arrives: the place it must reach and its bytes.
    QList<std::pair<QString, QByteArray>> wanted;
    const QString target = run.phoneFolder + u"目标/"_s;

    switch (run.op) {
    case Op::copyDown:
    case Op::cutDown:
        for (auto it = run.phoneBefore.cbegin(); it != run.phoneBefore.cend(); ++it) {
            const QString name = it.key().mid(run.phoneFolder.size());
            QList<std::pair<QString, QList<QByteArray>>> places { { it.key(), versions(it.key()) } };
            if (run.selection.contains(name)) {
                places.append({ run.pcDir + u'/' + name, versions(it.key()) });
                wanted.append({ run.pcDir + u'/' + name, it.value() });
            }
            expect(it.key(), places);
        }
        for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
            const QString name = it.key().mid(run.pcDir.size() + 1);
            const QString source = run.phoneFolder + name;
            expect(it.key(),
                { { it.key(),
                    QList<QByteArray> { it.value() }
                        + (run.selection.contains(name) ? versions(source) : QList<QByteArray>()) } });
        }
        break;
    case Op::uploadFlat:
    case Op::uploadTree:
        for (auto it = run.pcBefore.cbegin(); it != run.pcBefore.cend(); ++it) {
            expect(it.key(), { { it.key(), { it.value() } } });
            const QString below = it.key().mid(run.pcDir.size() + 1);
            if (run.selection.contains(below.section(u'/', 0, 0))) {
                allowed[run.phoneFolder + below] += it.value();
                wanted.append({ run.phoneFolder + below, it.value() });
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
                wanted.append(run.phoneBefore.contains(target + below) ? std::pair { it.key(), it.value() }
                                                                       : std::pair { target + below, it.value() });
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
    if (run.fault == Fault::none || run.fullSkipped) {
        for (const auto &[place, bytes] : std::as_const(wanted)) {
            if (!after.contains(place) || after.value(place) != bytes) {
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
    qInfo().noquote() << u"soak: seed %1, %2 runs"_s.arg(seed).arg(runs);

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
        QMetaObject::Connection byBytes
            = QObject::connect(&app().transfers(), &TransferSession::bytesMoved, this, [this, &trigger] {
                  if (trigger.armed && trigger.threshold >= 0 && m_moved >= trigger.threshold)
                      trigger.fire();
              });
        QTimer byFiles;
        byFiles.setInterval(2);
        QObject::connect(&byFiles, &QTimer::timeout, this, [&] {
            int gone = 0;
            for (const QString &name : std::as_const(run.selection))
                gone += QFileInfo::exists(QDir(run.phoneDir).filePath(name)) ? 0 : 1;
            if (trigger.armed && trigger.threshold >= 0 && gone >= trigger.threshold)
                trigger.fire();
        });
        const bool prepared = prepare(run, rng) && armFault(run, rng, trigger) && copyAndPaste(run, rng, trigger);
        // The run before is gone once this one's listing has come: the phone's refresh
        // after it came earlier on the same channel.
        for (const QString &folder : std::as_const(spent))
            QDir(folder).removeRecursively();
        if (run.op == Op::movePhone)
            byFiles.start();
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
        if (stalled) {
            ++m_stalled;
            const ProgressWindow &progress = app().progressWindow();
            report(run,
                u"STALLED: busy %1, waiting %2, window %3 \"%4\" %5"_s.arg(app().transfers().busy())
                    .arg(app().transfers().waiting())
                    .arg(progress.isVisible())
                    .arg(progress.progressText().simplified(), progress.note()));
            QVERIFY2(recover(), "the window did not come back after a stalled run");
        }
        byFiles.stop();
        QObject::disconnect(byBytes);
        trigger.armed = false;
        if (check(run) > 0 || stalled) {
            const QStringList shown = m_pc->prompter.shown.mid(shownBefore);
            report(run, u"shown: "_s + (shown.isEmpty() ? u"nothing"_s : shown.join(u" | "_s)));
        }

        if (!m_mounted.isEmpty()) {
            // The PC page leaves the small disk before it goes.
            user::openPcFolder(app(), m_pcRoot.path());
            QVERIFY(QProcess::execute(u"umount"_s, { std::exchange(m_mounted, {}) }) == 0);
        }
        spent = { run.phoneDir, run.pcDir };
    }

    const QString summary = u"soak: seed %1, %2 runs: %3 lost, %4 corrupted, %5 incomplete, %6 stalled (faults: "
                            "killed %7, full %8, changed %9, second paste %10, cancelled %11, none %12; skipped %13) "
                            "in %14 s"_s.arg(seed)
                                .arg(runs)
                                .arg(m_lost)
                                .arg(m_corrupted)
                                .arg(m_incomplete)
                                .arg(m_stalled)
                                .arg(faults.value(Fault::killed))
                                .arg(faults.value(Fault::full))
                                .arg(faults.value(Fault::changed))
                                .arg(faults.value(Fault::secondPaste))
                                .arg(faults.value(Fault::cancelled))
                                .arg(faults.value(Fault::none))
                                .arg(skipped)
                                .arg(clock.elapsed() / 1000);
    qInfo().noquote() << summary;
    QVERIFY2(m_lost == 0 && m_corrupted == 0 && m_incomplete == 0 && m_stalled == 0, qPrintable(summary));
}

QTEST_MAIN(TestTransferSoak)
#include "tst_transfer_soak.moc"
