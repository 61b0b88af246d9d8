#pragma once

#include <QList>
#include <QStringList>

// The running download from the phone; written only by the download run and by paste,
// which starts it.
struct DownloadRunState
{
    // PC paths the phone's files are written to, in receiving order, and the listed size
    // of each (-1 when unknown: a file of known size is taken by its length, so its
    // bytes cannot end it early).
    QStringList localTargets;
    QList<qint64> localTargetSizes;
    // The phone path of each target; after a cut they are asked for one at a time and
    // each leaves the phone once the next is asked for.
    QStringList phoneSources;
    bool cut = false;
    // The user closed the window during the cut: it ends after the file in transit.
    bool cutStopping = false;
    QStringList pasteEntries;
    // PC folders made for the run that were not there before, parents first: a run that
    // stops takes back those still empty.
    QStringList madeFolders;
    // Files of the run received so far.
    int receivedCount = 0;
};
