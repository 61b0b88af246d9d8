#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The two pending lists of copy and cut. The system clipboard is not used for files.
// Written by the file operations only: copy and cut fill them, paste and the transfer
// runs take entries out and empty them.
struct PendingLists
{
    // PC side, index-aligned: the files to upload, their phone-side names and their
    // announcement lines joined by CR LF. An empty pcNames means nothing is pending.
    QStringList pcSourcePaths;
    QStringList pcNames;
    QString pcHeaderList;

    // Phone side: the phone paths copied or cut, joined by CR LF; the same paths as a
    // list after a cut; "手机" after a cut, empty after a copy.
    QString phoneClipText;
    QStringList phoneCutList;
    QString clipSourceTag;
    // The listed size of each phoneClipText entry, -1 when unknown: a download is
    // framed by it.
    QList<qint64> phoneClipSizes;
    // The phoneClipText entries that are folders: a paste walks them.
    QStringList phoneClipFolders;

    // The phone path is no longer pending (it was moved, or the user declined it).
    void dropPhoneEntry(const QString &phonePath)
    {
        QStringList entries = phoneClipText.isEmpty() ? QStringList() : phoneClipText.split(QStringLiteral("\r\n"));
        const qsizetype index = entries.indexOf(phonePath);
        if (index < 0)
            return;
        entries.removeAt(index);
        phoneClipText = entries.join(QStringLiteral("\r\n"));
        if (index < phoneClipSizes.size())
            phoneClipSizes.removeAt(index);
        phoneCutList.removeOne(phonePath);
    }
};
