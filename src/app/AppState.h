#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Everything that outlives one event handler. One record per process, owned by the
// application and passed by reference; nothing in it is saved automatically.
//
// Lists are 0-based Qt containers. The counters uploadIndex, receivedCount and
// lastHoverItem keep their 1-based meaning (0 = none); oneBased() below is the one place
// where such a counter turns into a list index.
struct AppState
{
    QByteArray frameStartMarker;
    QByteArray frameEndMarker;
    QByteArray commandBuffer;
    QByteArray dataBuffer;

    QString pcAddress;
    QString phoneAddress;
    QString phoneHost;
    QString phoneDataAddress;
    int refreshOnConnect = 0;

    int phoneDirCount = 0;
    QStringList fileSizes;
    QStringList fileTimes;
    QString currentPhoneKey;
    QString lastRequestedPhonePath;
    QString pendingText;

    int uploadIndex = 0;
    QStringList pcSourcePaths;
    QStringList pcNames;
    QString pcHeaderList;
    QString phoneClipText;
    QStringList phoneCutList;
    QString clipSourceTag;
    QStringList localTargets;
    // The listed size of each localTargets entry, -1 when unknown: a file of known size is
    // taken by its length, so its bytes cannot end it early.
    QList<qint64> localTargetSizes;
    QStringList pasteEntries;
    int receivedCount = 0;
    int thumbnailsPending = 0;
    QList<QByteArray> thumbnails;
    int lastHoverItem = 0;
    QString renameOldPath;
    QStringList favouritePaths;
};

// List index of a 1-based counter such as uploadIndex; -1 when the counter is 0.
constexpr qsizetype oneBased(int counter)
{
    return qsizetype(counter) - 1;
}
