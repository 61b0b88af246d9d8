#pragma once

#include <QString>

// What the phone pane knows of the phone beside its folder (PhoneFolderModel); written by
// the phone pane, and renameOldPath by the rename that starts an edit.
struct PhoneFolderState
{
    // "手机" + the identifier of the last listing: the phone's key in set.ini.
    QString currentPhoneKey;
    // The phone path of the row whose caption is being edited in place.
    QString renameOldPath;
};
