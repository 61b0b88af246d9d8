// The throttle that keeps a peer flooding us from making us flood the network.
#include "session/Throttle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestThrottle final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsTheLastRequestOnceAnInterval();
};

// Fault: an action run again within its interval, a request within the interval dropped
// instead of put off to the interval's end, the requests made meanwhile each run instead
// of the last alone, or a request after a quiet interval held back. The interval is the
// throttle's own, as short as a test wants it.
void TestThrottle::runsTheLastRequestOnceAnInterval()
{
    constexpr int intervalMs = 200;
    QObject owner;
    auto *throttle = new Throttle(intervalMs, &owner);
    QStringList runs;
    const auto request
        = [throttle, &runs](const QString &name) { throttle->request([&runs, name] { runs.append(name); }); };

    request(u"first"_s);
    QCOMPARE(runs, QStringList { u"first"_s }); // nothing ran before: at once
    request(u"second"_s);
    request(u"third"_s);
    QCOMPARE(runs, QStringList { u"first"_s });
    QTRY_COMPARE(runs, (QStringList { u"first"_s, u"third"_s }));

    // A whole interval with nothing asked: nothing more runs, and the next request runs at once.
    QTest::qWait(intervalMs);
    QCOMPARE(runs, (QStringList { u"first"_s, u"third"_s }));
    request(u"fourth"_s);
    QCOMPARE(runs, (QStringList { u"first"_s, u"third"_s, u"fourth"_s }));
}

QTEST_GUILESS_MAIN(TestThrottle)
#include "tst_throttle.moc"
