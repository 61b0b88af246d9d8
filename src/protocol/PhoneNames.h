#pragma once

#include "state/Clipboard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class Prompter;

// What a request to the phone can carry. Its lists are split at line breaks and its
// pairs at "|*|", and it travels as GBK: a name holding either separator, or a
// character without a GBK form, would reach the phone as other names than the user's.
namespace phoneNames {

bool requestCanCarry(QStringView text);
// The notice naming entries that were not sent for that reason.
QString notSentText(const QStringList &names);
// PC paths as entries under their own names, for an upload; the user is told about the
// paths whose names a request cannot carry, which are left out.
QList<PcClipEntry> pcEntries(const QStringList &paths, Prompter &prompter);
// The notice naming files of 2 GiB or more: the phone's 32-bit frame length cannot announce them.
QString tooLargeText(const QStringList &paths);

} // namespace phoneNames
