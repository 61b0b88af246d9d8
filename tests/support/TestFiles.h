#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

// Writes content to path, replacing what was there; false when it could not.
bool writeFile(const QString &path, const QByteArray &content = {});

} // namespace testing
