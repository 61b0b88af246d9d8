#include "IniText.h"

#include "wire/GbkCodec.h"

namespace ini {

namespace {

constexpr QByteArrayView lineEnd { "\r\n", 2 };

// The C locale's white space, which is what the profile functions trim. None of these
// bytes can be part of a two-byte GBK character, so trimming bytes is safe too.
constexpr bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back().unicode()))
        text.chop(1);
    return text;
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isBlank(char16_t(bytes.front())))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isBlank(char16_t(bytes.back())))
        bytes.chop(1);
    return bytes;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the text: its content without the line end, and where the next line starts.
struct Line
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    bool hasLineEnd = false;
};

Line lineAt(QByteArrayView text, qsizetype begin)
{
    Line line;
    line.begin = begin;
    const qsizetype lf = text.indexOf('\n', begin);
    line.hasLineEnd = lf >= 0;
    line.end = line.hasLineEnd ? lf : text.size();
    line.next = line.hasLineEnd ? lf + 1 : text.size();
    if (line.end > line.begin && text.at(line.end - 1) == '\r')
        --line.end;
    return line;
}

struct Entry
{
    enum class Kind { Blank, Section, Key, Other };
    Kind kind = Kind::Other;
    QStringView name;
    QStringView value;
};

// A line of the decoded text: a line with bytes that are not GBK still opens a section or
// holds a key (it just never matches a name the program asks for), as it did on Windows.
// "]" may be the second byte of a GBK character, so the brackets are looked for in
// decoded text.
Entry classify(QStringView line)
{
    const QStringView text = trimmed(line);
    if (text.isEmpty())
        return { Entry::Kind::Blank, {}, {} };
    if (text.front() == u'[') {
        const qsizetype close = text.indexOf(u']');
        if (close > 0)
            return { Entry::Kind::Section, trimmed(text.sliced(1, close - 1)), {} };
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return { Entry::Kind::Other, {}, {} };
    return { Entry::Kind::Key, trimmed(text.first(equals)), trimmed(text.sliced(equals + 1)) };
}

struct Location
{
    bool sectionFound = false;
    std::optional<Line> keyLine;
    QString value;
    // After the section's last non-blank line, so that blank lines that set the next
    // section apart stay before it.
    Line lastSectionLine;
};

// The whole text is decoded once: a line break byte is never part of a GBK character, so
// the decoded lines are the byte lines one for one, and a file of millions of short lines
// costs one pass rather than a decoder per line.
Location locate(QByteArrayView bytes, QStringView section, QStringView key)
{
    Location location;
    const QString text = gbk::decodeLossy(bytes);
    bool inSection = false;
    qsizetype textPos = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const Line line = lineAt(bytes, pos);
        pos = line.next;
        const qsizetype lineFeed = text.indexOf(u'\n', textPos);
        const qsizetype textEnd = lineFeed < 0 ? text.size() : lineFeed;
        const Entry entry = classify(QStringView(text).sliced(textPos, textEnd - textPos));
        textPos = textEnd + 1;
        if (entry.kind == Entry::Kind::Blank)
            continue;
        if (entry.kind == Entry::Kind::Section) {
            if (inSection)
                break;
            if (sameName(entry.name, section)) {
                inSection = true;
                location.sectionFound = true;
                location.lastSectionLine = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        location.lastSectionLine = line;
        if (entry.kind == Entry::Kind::Key && sameName(entry.name, key)) {
            location.keyLine = line;
            location.value = entry.value.toString();
            break;
        }
    }
    return location;
}

bool hasLineBreakOrNul(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

} // namespace

std::optional<QString> findValue(QByteArrayView text, QStringView section, QStringView key)
{
    Location location = locate(text, trimmed(section), trimmed(key));
    if (!location.keyLine)
        return std::nullopt;
    QString value = std::move(location.value);
    if (value.size() > maxValueLength) {
        qsizetype cut = maxValueLength;
        if (value.at(cut - 1).isHighSurrogate())
            --cut;
        value.truncate(cut);
    }
    return value;
}

std::optional<QByteArray> setValue(QByteArrayView text, QStringView section, QStringView key, QStringView value)
{
    section = trimmed(section);
    key = trimmed(key);
    if (section.isEmpty() || hasLineBreakOrNul(section) || section.contains(u']'))
        return std::nullopt;
    if (key.isEmpty() || hasLineBreakOrNul(key) || key.contains(u'=') || key.front() == u'[')
        return std::nullopt;
    if (hasLineBreakOrNul(value) || value.size() > maxValueLength)
        return std::nullopt;

    const std::optional<QByteArray> sectionBytes = gbk::encode(section);
    const std::optional<QByteArray> keyBytes = gbk::encode(key);
    const std::optional<QByteArray> valueBytes = gbk::encode(value);
    if (!sectionBytes || !keyBytes || !valueBytes)
        return std::nullopt;

    const Location location = locate(text, section, key);
    QByteArray result;
    result.reserve(text.size() + keyBytes->size() + valueBytes->size() + sectionBytes->size() + 8);
    if (location.keyLine) {
        // The key keeps the spelling the file gave it; only its value changes.
        const Line &line = *location.keyLine;
        const QByteArrayView content = text.sliced(line.begin, line.end - line.begin);
        result.append(text.first(line.begin));
        result.append(trimmed(content.first(content.indexOf('='))));
        result.append('=').append(*valueBytes).append(lineEnd);
        result.append(text.sliced(line.next));
    } else if (location.sectionFound) {
        const Line &after = location.lastSectionLine;
        result.append(text.first(after.next));
        if (!after.hasLineEnd)
            result.append(lineEnd);
        result.append(*keyBytes).append('=').append(*valueBytes).append(lineEnd);
        result.append(text.sliced(after.next));
    } else {
        result.append(text);
        if (!text.isEmpty() && !text.endsWith('\n'))
            result.append(lineEnd);
        result.append('[').append(*sectionBytes).append(']').append(lineEnd);
        result.append(*keyBytes).append('=').append(*valueBytes).append(lineEnd);
    }
    if (result.size() > maxFileSize)
        return std::nullopt;
    return result;
}

} // namespace ini
