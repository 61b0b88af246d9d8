#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A name that arrives from the phone becomes a PC path only as a plain child of the
// folder the user chose: it must not climb out of it, name a subfolder, a drive or a
// device. These checks are pure so the paste that builds the targets and the receiver
// that writes them apply the same rules.
namespace safeFileName {

// Windows refuses more names than POSIX systems; tests check both sets on any host.
enum class Rules { posix, windows };

#ifdef Q_OS_WIN
inline constexpr Rules hostRules = Rules::windows;
#else
inline constexpr Rules hostRules = Rules::posix;
#endif

// The longest name the file systems take: 255 bytes on POSIX systems, 255 UTF-16 units on
// Windows.
inline constexpr qsizetype maxNameLength = 255;
inline constexpr const char *nameTooLongText = QT_TRANSLATE_NOOP("safeFileName", "名称太长");

// Why name cannot be written as a plain child of a PC folder, as a text for the user;
// nullopt when it can.
std::optional<QString> refusal(QStringView name, Rules rules = hostRules);

// The same for a target path built as folder + separator + name: its last component must
// pass refusal(), and no component may be "." or "..".
std::optional<QString> targetRefusal(QStringView path, Rules rules = hostRules);

} // namespace safeFileName
