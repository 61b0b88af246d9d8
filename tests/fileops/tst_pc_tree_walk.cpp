// The walk of a PC selection that an upload builds again on the phone: its order, the
// links it follows and those it does not, what it leaves out and its bounds.
#include "TestFiles.h"
#include "fileops/PcTreeWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
QStringList relativePaths(const QList<pcTree::File> &files)
{
    QStringList paths;
    for (const pcTree::File &file : files)
        paths.append(file.relativePath);
    return paths;
}

// Each left-out entry as its name and reason.
QStringList leftOut(const pcTree::Tree &tree)
{
    QStringList entries;
    for (const pcTree::LeftOut &entry : tree.leftOut)
        entries.append(QFileInfo(entry.path).fileName() + u": "_s + entry.reason);
    return entries;
}

bool link(const QString &target, const QString &path)
{
    return QFile::link(target, path);
}
} // namespace

class TestPcTreeWalk final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderLinksAndLeftOut();
    void linksIntoEachOther();
    void depthBound();
    void entryBound();
};

// Fault: a folder listed before its parent, an empty folder lost, a link followed out of
// the chosen folder or round a loop, a link inside not followed, a special file or a
// name the phone cannot be sent taken as a file, or any of them left out in silence.
void TestPcTreeWalk::orderLinksAndLeftOut()
{
    QTemporaryDir work;
    const QDir root(work.path());
    QVERIFY(root.mkpath(u"相册/二级/三级"_s));
    QVERIFY(root.mkpath(u"相册/二级/空"_s));
    QVERIFY(testing::writeFile(root.filePath(u"相册/a.jpg"_s), "jpg"));
    QVERIFY(testing::writeFile(root.filePath(u"相册/二级/b.txt"_s), "bb"));
    QVERIFY(testing::writeFile(root.filePath(u"相册/二级/三级/c.bin"_s), "ccc"));
    QVERIFY(testing::writeFile(root.filePath(u"相册/bad\nname"_s), "x"));
    QVERIFY(testing::writeFile(root.filePath(u"secret.txt"_s), "secret"));
    QVERIFY(testing::writeFile(root.filePath(u"top.txt"_s), "top"));
    QVERIFY(link(root.filePath(u"secret.txt"_s), root.filePath(u"相册/out"_s)));
    QVERIFY(link(root.filePath(u"相册/二级/b.txt"_s), root.filePath(u"相册/inside"_s)));
    QVERIFY(link(u".."_s, root.filePath(u"相册/二级/loop"_s)));
    QVERIFY(link(root.filePath(u"nowhere"_s), root.filePath(u"相册/dangling"_s)));
    QCOMPARE(mkfifo(QFile::encodeName(root.filePath(u"相册/fifo"_s)).constData(), 0600), 0);

    const pcTree::Tree tree
        = pcTree::walk({ { root.filePath(u"相册"_s), u"相册"_s }, { root.filePath(u"top.txt"_s), u"顶.txt"_s } });
    QVERIFY(tree.stopped.isEmpty());
    QCOMPARE(tree.folders, (QStringList { u"相册"_s, u"相册/二级"_s, u"相册/二级/三级"_s, u"相册/二级/空"_s }));
    QCOMPARE(relativePaths(tree.files),
        (QStringList {
            u"相册/a.jpg"_s, u"相册/inside"_s, u"相册/二级/b.txt"_s, u"相册/二级/三级/c.bin"_s, u"顶.txt"_s }));
    QCOMPARE(tree.files.at(1).size, 2);
    QCOMPARE(tree.files.at(1).sourcePath, root.filePath(u"相册/inside"_s));
    QCOMPARE(leftOut(tree),
        (QStringList { u"bad\nname: 名称含有无法发送给手机的字符"_s, u"dangling: 链接指向的目标不存在"_s,
            u"fifo: 不是普通文件或文件夹"_s, u"out: 链接指向所选文件夹之外,没有跟随"_s,
            u"loop: 链接指向它所在的上层文件夹,没有跟随"_s }));
    QVERIFY(tree.tooLarge.isEmpty());
    QVERIFY(pcTree::holdsFolder({ root.filePath(u"top.txt"_s), root.filePath(u"相册"_s) }));
    QVERIFY(!pcTree::holdsFolder({ root.filePath(u"top.txt"_s) }));
}

// Fault: two links that point into each other's folders walked without end.
void TestPcTreeWalk::linksIntoEachOther()
{
    QTemporaryDir work;
    const QDir root(work.path());
    QVERIFY(root.mkpath(u"r/x"_s));
    QVERIFY(root.mkpath(u"r/y"_s));
    QVERIFY(link(u"../y"_s, root.filePath(u"r/x/to-y"_s)));
    QVERIFY(link(u"../x"_s, root.filePath(u"r/y/to-x"_s)));
    const pcTree::Tree tree = pcTree::walk({ { root.filePath(u"r"_s), u"r"_s } });
    QCOMPARE(tree.folders, (QStringList { u"r"_s, u"r/x"_s, u"r/x/to-y"_s, u"r/y"_s, u"r/y/to-x"_s }));
    QCOMPARE(tree.leftOut.size(), 2);
}

// Fault: a tree deeper than the bound sent in part, or one at the bound refused.
void TestPcTreeWalk::depthBound()
{
    QTemporaryDir work;
    QString deepest = work.filePath(u"d"_s);
    for (int level = 2; level <= pcTree::maxDepth; ++level)
        deepest += u"/d"_s;
    QVERIFY(QDir().mkpath(deepest));
    QVERIFY(pcTree::walk({ { work.filePath(u"d"_s), u"d"_s } }).stopped.isEmpty());

    QVERIFY(QDir().mkpath(deepest + u"/too-deep"_s));
    const pcTree::Tree tree = pcTree::walk({ { work.filePath(u"d"_s), u"d"_s } });
    QVERIFY(tree.stopped.contains(u"64"_s));
    QVERIFY(tree.stopped.contains(u"too-deep"_s));
}

// Fault: a selection of more entries than the bound walked to its end and sent.
void TestPcTreeWalk::entryBound()
{
    QTemporaryDir work;
    const QDir root(work.path());
    QVERIFY(root.mkdir(u"many"_s));
    // With the folder itself one entry more than the bound.
    for (int i = 0; i < pcTree::maxEntries; ++i) {
        QFile file(root.filePath(u"many/"_s + QString::number(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const pcTree::Tree tree = pcTree::walk({ { root.filePath(u"many"_s), u"many"_s } });
    QVERIFY(tree.stopped.contains(u"100000"_s));
}

QTEST_MAIN(TestPcTreeWalk)
#include "tst_pc_tree_walk.moc"
