// The planners: what the user chose, the listing and the PC folder become typed plans,
// without a window or a phone.
#include "fileops/TransferPlans.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTransferPlans final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadTargetsLieBelowThePcFolder();
    void linksInTheWay_data();
    void linksInTheWay();
    void takenTargets_data();
    void takenTargets();
    void uploadLeavesOutFoldersThePhoneHoldsAsFiles();
};

// Fault: a target outside the chosen folder, a folder made after its files, or a cut
// that lost its flag between the paste and the job.
void TestTransferPlans::downloadTargetsLieBelowThePcFolder()
{
    const QList<PhoneFolderWalk::Entry> folders
        = { { u"/sdcard/相册"_s, u"相册"_s, -1, {} }, { u"/sdcard/相册/一"_s, u"相册/一"_s, -1, {} } };
    const QList<PhoneFolderWalk::Entry> files = { { u"/sdcard/相册/一/a.jpg"_s, u"相册/一/a.jpg"_s, 7, u"t1"_s },
        { u"/sdcard/b.txt"_s, u"b.txt"_s, -1, {} } };
    const DownloadPlan plan = plans::download(files, folders, u"/pc"_s, true);
    QCOMPARE(plan.folders, (QStringList { u"/pc/相册"_s, u"/pc/相册/一"_s }));
    QCOMPARE(plan.files.size(), 2);
    QCOMPARE(plan.files.at(0).phonePath, u"/sdcard/相册/一/a.jpg"_s);
    QCOMPARE(plan.files.at(0).pcPath, u"/pc/相册/一/a.jpg"_s);
    QCOMPARE(plan.files.at(0).size, 7);
    QCOMPARE(plan.files.at(0).time, u"t1"_s);
    QCOMPARE(plan.files.at(1).pcPath, u"/pc/b.txt"_s);
    QVERIFY(plan.cut);
}

// Each row: the relative paths asked about, and the links among the PC entries on their way.
void TestTransferPlans::linksInTheWay_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("plain folders") << QStringList { u"real"_s, u"real/inner"_s } << QStringList {};
    QTest::newRow("a link to a folder") << QStringList { u"DL"_s } << QStringList { u"DL"_s };
    QTest::newRow("below a link") << QStringList { u"DL/x/y"_s } << QStringList { u"DL"_s };
    QTest::newRow("a link deeper down") << QStringList { u"real/inner/link/z"_s }
                                        << QStringList { u"real/inner/link"_s };
    QTest::newRow("a dangling link") << QStringList { u"gone"_s } << QStringList { u"gone"_s };
    QTest::newRow("named once") << QStringList { u"DL/a"_s, u"DL/b"_s } << QStringList { u"DL"_s };
    QTest::newRow("not there yet") << QStringList { u"new/sub"_s } << QStringList {};
}

void TestTransferPlans::linksInTheWay()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, links);
    QTemporaryDir pc;
    QTemporaryDir outside;
    const QDir base(pc.path());
    QVERIFY(base.mkpath(u"real/inner"_s));
    QVERIFY(QFile::link(outside.path(), base.filePath(u"DL"_s)));
    QVERIFY(QFile::link(outside.path(), base.filePath(u"real/inner/link"_s)));
    QVERIFY(QFile::link(base.filePath(u"nowhere"_s), base.filePath(u"gone"_s)));
    QStringList expected;
    for (const QString &link : links)
        expected.append(QDir::toNativeSeparators(base.filePath(link)));
    QCOMPARE(plans::folderLinksInTheWay(pc.path(), paths), expected);
}

// Each row: what stands at a target's name, and whether it is taken (asked about).
void TestTransferPlans::takenTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing") << u"none"_s << false;
    QTest::newRow("a file") << u"file"_s << true;
    QTest::newRow("a folder") << u"folder"_s << true;
    QTest::newRow("a link to a file") << u"link"_s << true;
    QTest::newRow("a dangling link") << u"dangling"_s << true;
}

void TestTransferPlans::takenTargets()
{
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    QTemporaryDir pc;
    const QDir base(pc.path());
    const QString target = base.filePath(u"t"_s);
    QFile file(base.filePath(u"f"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (kind == u"file"_s)
        QVERIFY(QFile::copy(file.fileName(), target));
    else if (kind == u"folder"_s)
        QVERIFY(base.mkdir(u"t"_s));
    else if (kind == u"link"_s)
        QVERIFY(QFile::link(file.fileName(), target));
    else if (kind == u"dangling"_s)
        QVERIFY(QFile::link(base.filePath(u"nowhere"_s), target));
    QCOMPARE(plans::targetTaken(target), taken);
}

// Fault: a PC folder sent where the phone holds a file of its name: the phone cannot make
// the folder and would take its files into nowhere.
void TestTransferPlans::uploadLeavesOutFoldersThePhoneHoldsAsFiles()
{
    QTemporaryDir pc;
    const QDir base(pc.path());
    QVERIFY(base.mkpath(u"相册/sub"_s));
    QFile file(base.filePath(u"相册/sub/a.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
    file.close();
    QVERIFY(base.mkdir(u"clash"_s));
    const plans::Upload planned
        = plans::upload({ { base.filePath(u"相册"_s), u"相册"_s }, { base.filePath(u"clash"_s), u"clash"_s } },
            u"/sdcard/"_s, { u"clash"_s });
    QVERIFY(planned.stopped.isEmpty());
    QVERIFY(planned.plan.tree);
    QCOMPARE(planned.plan.phoneFolder, u"/sdcard/"_s);
    QCOMPARE(planned.plan.folders, (QStringList { u"相册"_s, u"相册/sub"_s }));
    QCOMPARE(planned.plan.files.size(), 1);
    QCOMPARE(planned.plan.files.first().relativePath, u"相册/sub/a.txt"_s);
    QCOMPARE(planned.plan.files.first().size, 3);
    QCOMPARE(planned.plan.leftOut.size(), 1);
    QCOMPARE(planned.plan.leftOut.first().path, QDir::toNativeSeparators(base.filePath(u"clash"_s)));
}

QTEST_MAIN(TestTransferPlans)
#include "tst_transfer_plans.moc"
