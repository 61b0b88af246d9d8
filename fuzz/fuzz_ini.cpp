// Feeds arbitrary set.ini bytes and names to the INI functions. A file users bring along
// may hold anything: reading must not crash, and a value that was written must read back.
#include "settings/IniText.h"
#include "wire/GbkCodec.h"

#include <QByteArrayList>

#include <cstdint>
#include <cstdlib>

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

QString trimmedBlanks(QString text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // NUL bytes cut the input into the file, the section, the key and the value.
    const QByteArrayList parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    const QByteArray &text = parts[0];
    const QString section = gbk::decodeLossy(parts.value(1));
    const QString key = gbk::decodeLossy(parts.value(2));
    const QString value = gbk::decodeLossy(parts.value(3));

    ini::findValue(text, section, key);
    if (const auto written = ini::setValue(text, section, key, value)) {
        if (ini::findValue(*written, section, key) != trimmedBlanks(value))
            std::abort();
    }
    return 0;
}
