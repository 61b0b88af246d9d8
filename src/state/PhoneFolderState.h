#pragma once

#include <QString>

// The phone folder shown on the phone page, beside its rows (PhoneFolderModel); written
// by the phone pane, and renameOldPath by the rename that starts an edit.
struct PhoneFolderState
{
    // "手机" + the identifier of the last listing: the phone's key in set.ini.
    QString currentPhoneKey;
    // The folder a navigation asked for; the next listing shows it in the path box and
    // empties it.
    QString lastRequestedPhonePath;
    // The phone path of the row whose caption is being edited in place.
    QString renameOldPath;
};
