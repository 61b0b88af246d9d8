#pragma once

#include <QStringList>

class QMimeData;
class QWidget;

namespace testing {

// A drag enter, then a drop, at the middle of target, as the desktop delivers them.
// False when target did not take the drop as a copy.
bool drop(QWidget &target, const QMimeData &data);
// The same for the files at paths.
bool dropFiles(QWidget &target, const QStringList &paths);

} // namespace testing
