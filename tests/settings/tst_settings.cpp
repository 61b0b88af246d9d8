// set.ini: how old files read, what a write changes (and what it must not), GBK on disk,
// and that a failed write leaves the file as it was.
#include "TestFiles.h"
#include "settings/IniText.h"
#include "settings/Settings.h"
#include "wire/GbkCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#endif

using namespace Qt::StringLiterals;

namespace {

using testing::readFile;
using testing::writeFile;

QByteArray g(QStringView text)
{
    return gbk::encodeLossy(text);
}

// A file as a user might bring it: other sections, a comment, blank lines, a line that is
// not GBK at all, LF-only and CR LF lines mixed.
const QByteArray oldFile = "; written by hand\r\n"
                           "[other]\r\n"
                           "k=keep me\r\n"
                           "\xff\xfe not gbk \x81\r\n"
                           "\r\n"
                           "[s]\n"
                           "k=old\n"
                           "z=last\n";

} // namespace

class TestSettings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findValue_data();
    void findValue();
    void longValueIsCut();
    void setValue_data();
    void setValue();
    void setValueRefuses_data();
    void setValueRefuses();

    void noFileReadsDefaultsAndFirstWriteMakesIt();
    void gbkOnDisk();
    void writeKeepsUntouchedBytes();
    void twoPhonesNeverShareValues();
    void twoCopiesLoseNoUpdate();
    void linkedFileIsWrittenThroughTheLink();
    void hugeFileCostsOnePass();
    void failedWriteKeepsOldFile();
    void readOnlyFolderKeepsOldFile();
    void writeErrorMidwayKeepsOldFile();
    void pipeUnderTheNameIsNeverOpened();
    void defaultPath_data();
    void defaultPath();
};

// Each row: the file's bytes, the section and key asked for, and the value, or "-" when
// the key must read as missing.
void TestSettings::findValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString missing = u"-"_s;

    QTest::newRow("plain") << QByteArray("[s]\r\nk=v\r\n") << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("LF-only lines") << QByteArray("[a]\nx=1\n[s]\nk=v\n") << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("no line end at the end") << QByteArray("[s]\r\nk=v") << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("letter case of ASCII names")
        << QByteArray("[Favourites]\r\nPhoneKey=v\r\n") << u"fAVOURITES"_s << u"phonekey"_s << u"v"_s;
    QTest::newRow("letter case beyond ASCII") << g(u"[ΑΒΓ]\r\nＶ7=v\r\n") << u"αβγ"_s << u"ｖ7"_s << u"v"_s;
    QTest::newRow("first key wins") << QByteArray("[s]\nK=first\nk=second\n") << u"s"_s << u"k"_s << u"first"_s;
    QTest::newRow("first section wins") << QByteArray("[s]\nk=first\n[S]\nk=second\n") << u"s"_s << u"k"_s
                                        << u"first"_s;
    QTest::newRow("a later section of the same name is not searched")
        << QByteArray("[s]\nx=1\n[S]\nk=second\n") << u"s"_s << u"k"_s << missing;
    QTest::newRow("whitespace around names and value")
        << QByteArray("  [ s ]  \r\n \t k \t= a b \t\r\n") << u"s"_s << u"k"_s << u"a b"_s;
    QTest::newRow("empty value is not missing") << QByteArray("[s]\nk=\n") << u"s"_s << u"k"_s << QString();
    QTest::newRow("value holds =") << QByteArray("[s]\nk=a=b\n") << u"s"_s << u"k"_s << u"a=b"_s;
    QTest::newRow("key of another section") << QByteArray("[a]\nk=1\n[s]\nx=2\n") << u"s"_s << u"k"_s << missing;
    QTest::newRow("key before any section") << QByteArray("k=0\n[s]\n") << u"s"_s << u"k"_s << missing;
    QTest::newRow("key is not a prefix") << QByteArray("[s]\nkey=1\n") << u"s"_s << u"k"_s << missing;
    QTest::newRow("missing section") << QByteArray("[a]\nk=1\n") << u"s"_s << u"k"_s << missing;
    QTest::newRow("empty file") << QByteArray() << u"s"_s << u"k"_s << missing;
    QTest::newRow("non-GBK lines do not break the section")
        << QByteArray("[s]\n\xff\xfe\x81\nk=v\n") << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("a non-GBK section line still ends the section")
        << QByteArray("[s]\n[\xff]\nk=v\n") << u"s"_s << u"k"_s << missing;
    QTest::newRow("line without = is no key") << QByteArray("[s]\nk\nk=v\n") << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("[ without ] opens no section") << QByteArray("[s]\n[t\nk=v\n") << u"s"_s << u"k"_s << u"v"_s;
    // 癩 is B0 5D in GBK: the bracket byte inside it must not close the section name.
    QTest::newRow("] as a GBK trail byte") << g(u"[癩x]\nk=v\n") << u"癩x"_s << u"k"_s << u"v"_s;
    QTest::newRow("Chinese names and value")
        << g(u"[手机登记]\r\n手机X1=张三\r\n") << u"手机登记"_s << u"手机X1"_s << u"张三"_s;
}

void TestSettings::findValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const std::optional<QString> value = ini::findValue(text, section, key);
    QCOMPARE(value.value_or(u"-"_s), expected);
}

// Fault caught: an unbounded value from a damaged or hostile file.
void TestSettings::longValueIsCut()
{
    const QString longValue(ini::maxValueLength + 10, u'x');
    const std::optional<QString> value = ini::findValue(QByteArray("[s]\nk=" + g(longValue) + "\n"), u"s", u"k");
    QVERIFY(value);
    QCOMPARE(value->size(), ini::maxValueLength);
}

// Each row: the bytes before, what is written, and the exact bytes after.
void TestSettings::setValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty text") << QByteArray() << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\r\nk=v\r\n");
    QTest::newRow("replaced in place, other lines untouched")
        << oldFile << u"S"_s << u"K"_s << u"new"_s
        << QByteArray("; written by hand\r\n[other]\r\nk=keep me\r\n\xff\xfe not gbk \x81\r\n\r\n"
                      "[s]\nk=new\r\nz=last\n");
    QTest::newRow("the file's spelling of the key is kept")
        << QByteArray("[s]\r\n  PhoneKey = old \r\n") << u"s"_s << u"phonekey"_s << u"new"_s
        << QByteArray("[s]\r\nPhoneKey=new\r\n");
    QTest::newRow("only the first of two keys") << QByteArray("[s]\nk=1\nk=2\n[S]\nk=3\n") << u"s"_s << u"k"_s << u"v"_s
                                                << QByteArray("[s]\nk=v\r\nk=2\n[S]\nk=3\n");
    QTest::newRow("new key goes to the first section of the name") << QByteArray(
        "[s]\na=1\n[s]\nk=3\n") << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\na=1\nk=v\r\n[s]\nk=3\n");
    QTest::newRow("new key before the blank lines that end its section")
        << QByteArray("[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n") << u"s"_s << u"k"_s << u"v"_s
        << QByteArray("[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[s]\r\n[t]\r\n") << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\r\nk=v\r\n[t]\r\n");
    QTest::newRow("new key after a last line without line end")
        << QByteArray("[s]\r\na=1") << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\r\na=1\r\nk=v\r\n");
    QTest::newRow("replaced last line without line end")
        << QByteArray("[s]\r\nk=1") << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\r\nk=v\r\n");
    QTest::newRow("new section after a last line without line end")
        << QByteArray("[a]\nx=1") << u"s"_s << u"k"_s << u"v"_s << QByteArray("[a]\nx=1\r\n[s]\r\nk=v\r\n");
    QTest::newRow("empty value") << QByteArray("[s]\nk=1\n") << u"s"_s << u"k"_s << QString()
                                 << QByteArray("[s]\nk=\r\n");
    QTest::newRow("names are trimmed as they are on reading")
        << QByteArray("[s]\nk=1\n") << u" s "_s << u"\tk "_s << u"v"_s << QByteArray("[s]\nk=v\r\n");
}

void TestSettings::setValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const std::optional<QByteArray> written = ini::setValue(before, section, key, value);
    QVERIFY(written);
    QCOMPARE(*written, after);
    QCOMPARE(ini::findValue(*written, section, key).value_or(u"-"_s), value);
}

// Each row would store something other than what was asked for, or break the lines
// around it (an owner's name with a line break would plant keys of its own).
void TestSettings::setValueRefuses_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("value without GBK form") << u"s"_s << u"k"_s << u"한국"_s;
    QTest::newRow("key without GBK form") << u"s"_s << u"手机😀"_s << u"v"_s;
    QTest::newRow("section without GBK form") << u"한"_s << u"k"_s << u"v"_s;
    QTest::newRow("line break in value") << u"s"_s << u"k"_s << u"a\r\n[s]\r\nk=planted"_s;
    QTest::newRow("LF in value") << u"s"_s << u"k"_s << u"a\nb"_s;
    QTest::newRow("NUL in value") << u"s"_s << u"k"_s << QStringLiteral("a\0b");
    QTest::newRow("= in key") << u"s"_s << u"a=b"_s << u"v"_s;
    QTest::newRow("key that reads as a section") << u"s"_s << u"[t]x"_s << u"v"_s;
    QTest::newRow("line break in key") << u"s"_s << u"a\nb"_s << u"v"_s;
    QTest::newRow("] in section") << u"s]x"_s << u"k"_s << u"v"_s;
    QTest::newRow("empty key") << u"s"_s << u" "_s << u"v"_s;
    QTest::newRow("empty section") << QString() << u"k"_s << u"v"_s;
    QTest::newRow("value longer than a read gives back") << u"s"_s << u"k"_s << QString(ini::maxValueLength + 1, u'x');
}

void TestSettings::setValueRefuses()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QVERIFY(!ini::setValue("[s]\r\nk=1\r\n", section, key, value));
}

void TestSettings::noFileReadsDefaultsAndFirstWriteMakesIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    Settings settings(path);

    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1", u"未登记"), u"未登记"_s);
    QCOMPARE(settings.readSetting(u"手机端下载地址", u"V7.0"), QString());
    QVERIFY2(!QFile::exists(path), "reading must not create the file");

    QVERIFY(settings.writeSetting(u"手机端下载地址", u"V7.0", u"http://example.invalid/a.apk"));
    QCOMPARE(readFile(path), g(u"[手机端下载地址]\r\nV7.0=http://example.invalid/a.apk\r\n"));
    QCOMPARE(settings.readSetting(u"手机端下载地址", u"v7.0"), u"http://example.invalid/a.apk"_s);
    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1", u"未登记"), u"未登记"_s);
}

// Fault caught: the file read or written as UTF-8 (or any other encoding) instead of GBK.
void TestSettings::gbkOnDisk()
{
    // [手机登记] / 手机X1=张三, spelled out in GBK bytes.
    const QByteArray section = QByteArray::fromHex("cad6bbfab5c7bcc7");
    const QByteArray key = QByteArray::fromHex("cad6bbfa") + "X1";
    const QByteArray owner = QByteArray::fromHex("d5c5c8fd");

    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QVERIFY(writeFile(path, "[" + section + "]\r\n" + key + "=" + owner + "\r\n"));
    Settings settings(path);

    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1", u"未登记"), u"张三"_s);

    // 收藏手机端目录 / 手机X1=相册|*|/sdcard/DCIM/;
    QVERIFY(settings.writeSetting(u"收藏手机端目录", u"手机X1", u"相册|*|/sdcard/DCIM/;"));
    const QByteArray favourites = QByteArray::fromHex("cad5b2d8cad6bbfab6cbc4bfc2bc");
    const QByteArray album = QByteArray::fromHex("cfe0b2e1");
    QCOMPARE(readFile(path),
        QByteArray("[" + section + "]\r\n" + key + "=" + owner + "\r\n[" + favourites + "]\r\n" + key + "=" + album
            + "|*|/sdcard/DCIM/;\r\n"));
}

// Fault caught: a write that rewrites the whole file from what it understood of it
// (dropping comments, odd lines or bytes it cannot decode).
void TestSettings::writeKeepsUntouchedBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QVERIFY(writeFile(path, oldFile));
    Settings settings(path);

    QCOMPARE(settings.readSetting(u"s", u"z"), u"last"_s);
    QVERIFY(settings.writeSetting(u"S", u"z", u"new"));
    QVERIFY(settings.writeSetting(u"t", u"k", u"added"));
    QCOMPARE(readFile(path), QByteArray(oldFile.chopped(7) + "z=new\r\n[t]\r\nk=added\r\n"));
    QCOMPARE(settings.readSetting(u"other", u"k"), u"keep me"_s);
}

// Fault caught: two copies of the program sharing set.ini (another runtime folder, the same
// home) each reading a value, changing it and writing the file back over the other's
// change (before: 2 of 24 favourites lost with a small file, 11 of 24 with an 8 MiB one; here 1 MiB).
// After: none lost, and the bytes around them stay as they were.
void TestSettings::twoCopiesLoseNoUpdate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QByteArray padding = "[\xd4\xd3]\r\n";
    while (padding.size() < 1024 * 1024)
        padding += "k" + QByteArray::number(padding.size()) + "=\xd6\xd0\xce\xc4\r\n";
    QVERIFY(writeFile(path, padding));
    constexpr int updates = 24;
    auto add = [&path](const QString &copy) {
        Settings settings(path);
        for (int n = 0; n < updates; ++n) {
            const QString entry = copy + QString::number(n) + u"|*|/sdcard/"_s + copy + u';';
            if (!settings.updateSetting(
                    u"收藏手机端目录", u"手机X1", [&entry](const QString &stored) { return stored + entry; }))
                return false;
        }
        return true;
    };
    const pid_t other = fork();
    QVERIFY(other >= 0);
    if (other == 0)
        _exit(add(u"乙"_s) ? 0 : 1);
    QVERIFY(add(u"甲"_s));
    int status = 0;
    QCOMPARE(waitpid(other, &status, 0), other);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QString stored = Settings(path).readSetting(u"收藏手机端目录", u"手机X1");
    for (const QString &copy : { u"甲"_s, u"乙"_s }) {
        for (int n = 0; n < updates; ++n)
            QVERIFY2(stored.contains(copy + QString::number(n) + u"|*|"_s), qPrintable(copy + QString::number(n)));
    }
    QVERIFY(readFile(path).startsWith(padding));
    QVERIFY(!QFileInfo::exists(path + u".lock"_s));
}

// Fault caught: set.ini kept as a link to a dotfile elsewhere (as people keep their
// configuration) replaced by a plain file, or not read through the link.
void TestSettings::linkedFileIsWrittenThroughTheLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"dotfiles"_s));
    const QString target = dir.filePath(u"dotfiles/set.ini"_s);
    const QString path = dir.filePath(u"set.ini"_s);
    QVERIFY(writeFile(target, "[s]\r\nk=old\r\n"));
    QVERIFY(QFile::link(target, path));
    Settings settings(path);
    QCOMPARE(settings.readSetting(u"s", u"k"), u"old"_s);
    QVERIFY(settings.writeSetting(u"s", u"k", u"new"));
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(readFile(target), QByteArray("[s]\r\nk=new\r\n"));
    QVERIFY(QDir(dir.filePath(u"dotfiles"_s)).entryList(QDir::Files | QDir::Hidden) == QStringList { u"set.ini"_s });
}

// Fault caught: a 16 MiB file of millions of short lines decoded line by line on every
// read (before: the window stalled 1.3 to 4 s). After: a file is read in one decoding pass
// and only up to ini::maxFileSize (4 MiB); a larger one is not read at all. The times are
// printed (shared 2-core build machine at load 9: the 4 MiB file of 0.84M lines read in
// 86 ms, written in 171 ms; the 16 MiB one refused in 32 ms).
void TestSettings::hugeFileCostsOnePass()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QByteArray lines = "[a]\r\n";
    while (lines.size() < ini::maxFileSize - 64)
        lines += "k=v\r\n";
    QVERIFY(writeFile(path, lines));
    Settings settings(path);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1", u"未登记"), u"未登记"_s);
    const qint64 readMs = clock.restart();
    QVERIFY(settings.writeSetting(u"手机登记", u"手机X1", u"张三"));
    const qint64 writeMs = clock.restart();
    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1"), u"张三"_s);

    QVERIFY(writeFile(path, lines.repeated(4)));
    clock.restart();
    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1", u"未登记"), u"未登记"_s);
    QVERIFY(!settings.writeSetting(u"手机登记", u"手机X1", u"张三"));
    qInfo() << lines.size() << "bytes," << lines.count('\n') << "lines: a read" << readMs << "ms, a write" << writeMs
            << "ms; four times that refused in" << clock.elapsed() << "ms";
}

// Fault caught: keys matched by prefix, or values kept per section instead of per key.
void TestSettings::twoPhonesNeverShareValues()
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(u"set.ini"_s));
    const QStringList phones { u"手机X1"_s, u"手机X12"_s, u"手机X"_s };

    for (const QString &phone : phones) {
        QVERIFY(settings.writeSetting(u"手机登记", phone, QString(u"owner of "_s + phone)));
        QVERIFY(settings.writeSetting(u"收藏手机端目录", phone, QString(u"a|*|/sdcard/"_s + phone + u';')));
    }
    QVERIFY(settings.writeSetting(u"手机登记", u"手机X12", u"changed"));

    QCOMPARE(settings.readSetting(u"手机登记", u"手机X1"), u"owner of 手机X1"_s);
    QCOMPARE(settings.readSetting(u"手机登记", u"手机X12"), u"changed"_s);
    QCOMPARE(settings.readSetting(u"手机登记", u"手机X"), u"owner of 手机X"_s);
    for (const QString &phone : phones)
        QCOMPARE(settings.readSetting(u"收藏手机端目录", phone), u"a|*|/sdcard/"_s + phone + u";"_s);
    QCOMPARE(settings.readSetting(u"手机登记", u"手机Y", u"未登记"), u"未登记"_s);
}

// Fault caught: a write that reports success after it stored nothing, or that clobbers
// a file it could not read first.
void TestSettings::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QVERIFY(writeFile(path, oldFile));
    Settings settings(path);

    QVERIFY(!settings.writeSetting(u"s", u"k", u"한국"));
    QCOMPARE(readFile(path), oldFile);

    // A folder where the file should be: nothing to read, nothing written.
    const QString folderPath = dir.filePath(u"folder.ini"_s);
    QVERIFY(QDir().mkpath(folderPath));
    Settings onFolder(folderPath);
    QCOMPARE(onFolder.readSetting(u"s", u"k", u"d"), u"d"_s);
    QVERIFY(!onFolder.writeSetting(u"s", u"k", u"v"));

    // A path below a plain file cannot be created.
    Settings belowFile(path + u"/set.ini"_s);
    QVERIFY(!belowFile.writeSetting(u"s", u"k", u"v"));
    QCOMPARE(readFile(path), oldFile);
}

// Fault: opening a pipe named set.ini blocks the window's thread until someone writes
// to it. The writer here comes late and feeds a value that must never be read.
void TestSettings::pipeUnderTheNameIsNeverOpened()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    const QByteArray nativePath = QFile::encodeName(path);
    QCOMPARE(mkfifo(nativePath.constData(), 0600), 0);
    // Unblocks a reader stuck in the pipe after a while; does nothing when none is.
    std::thread lateWriter([nativePath] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int fd = open(nativePath.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        const char fed[] = "[s]\nk=from the pipe\n";
        [[maybe_unused]] const ssize_t written = write(fd, fed, sizeof fed - 1);
        close(fd);
    });
    const auto joinWriter = qScopeGuard([&lateWriter] { lateWriter.join(); });
    Settings settings(path);
    QCOMPARE(settings.readSetting(u"s", u"k", u"d"), u"d"_s);
    QVERIFY(!settings.writeSetting(u"s", u"k", u"v"));
    QVERIFY(!QFileInfo(path).isFile()); // still the pipe, not replaced by a write
#else
    QSKIP("named pipes are a Unix matter");
#endif
}

void TestSettings::readOnlyFolderKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QVERIFY(writeFile(path, oldFile));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QFile probe(dir.filePath(u"probe"_s));
    if (probe.open(QIODevice::WriteOnly))
        QSKIP("this user can write into a read-only folder; writeErrorMidwayKeepsOldFile covers it");

    Settings settings(path);
    QVERIFY(!settings.writeSetting(u"s", u"k", u"new"));
    QCOMPARE(readFile(path), oldFile);
    QCOMPARE(settings.readSetting(u"s", u"k"), u"old"_s);
}

// The disk fills (here: the file size limit strikes) halfway through the new file. Works
// for any user, root included. Fault caught: writing into the old file in place.
void TestSettings::writeErrorMidwayKeepsOldFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ini"_s);
    QVERIFY(writeFile(path, oldFile));
    Settings settings(path);

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = settings.writeSetting(u"s", u"k", QString(8 * 1024, u'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(readFile(path), oldFile);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"set.ini"_s });
#else
    QSKIP("needs a file size limit");
#endif
}

void TestSettings::defaultPath_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("settingsBeside");
    QTest::addColumn<bool>("expectBeside");
    QTest::newRow("a writable folder of its own") << false << false << true;
    QTest::newRow("installed, run by a user who may write into bin") << true << false << false;
    QTest::newRow("installed, a set.ini left in bin") << true << true << false;
}

// Faults caught: the per-user folder chosen although the program's own folder is usable;
// an installed copy writing settings into the bin folder that every user shares.
void TestSettings::defaultPath()
{
    QFETCH(bool, installed);
    QFETCH(bool, settingsBeside);
    QFETCH(bool, expectBeside);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(bin));
    if (installed) {
        const QString applications = prefix.filePath(u"share/applications"_s);
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(
            writeFile(applications + u'/' + QLatin1StringView(DOZOZADUR_APP_ID) + u".desktop"_s, "[Desktop Entry]\n"));
    }
    if (settingsBeside)
        QVERIFY(writeFile(bin + u"/set.ini"_s, "[s]\r\n"));

    const QString expected = expectBeside
        ? bin + u"/set.ini"_s
        : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/set.ini"_s;
    QCOMPARE(Settings::defaultFilePathFor(bin), expected);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
