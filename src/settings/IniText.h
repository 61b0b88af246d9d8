#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The bytes of an INI file (GBK), read and edited the way the Windows profile functions
// do, so that files users bring along behave as before: a line "[name]" opens a section,
// a line "key=value" sets a key; section and key names match without regard to letter
// case; the first matching section, and in it the first matching key, is the one that
// counts; whitespace around names and values does not count. Pure functions: the file
// itself is Settings' business.
namespace ini {

// A value read longer than this many characters is cut here; a longer one is not written.
inline constexpr qsizetype maxValueLength = 64 * 1024;
// A larger file is not read (every read gives its default) and never made by a write:
// reading it is one pass over it on the window's thread, for each setting read.
inline constexpr qsizetype maxFileSize = 4 * 1024 * 1024;

// The value of `key` in `section`; nullopt when the section or the key is missing.
std::optional<QString> findValue(QByteArrayView text, QStringView section, QStringView key);

// The text with `key` in `section` set to `value`. The key's line is rewritten in place;
// a missing key is added after the last line of its section, a missing section at the end
// of the text. Every other line keeps its bytes; lines written here end in CR LF.
// nullopt when a name or the value has no GBK form, would not read back as the same line
// (line breaks, "=" in a key, "]" in a section name, an empty name), or is too long.
std::optional<QByteArray> setValue(QByteArrayView text, QStringView section, QStringView key, QStringView value);

} // namespace ini
