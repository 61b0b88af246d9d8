// Feeds arbitrary text to the phone peer's parsers of what the PC sends: the announce
// datagram, the command arguments and the phone paths they name. None may crash, an
// upload announcement is either refused or gives lengths that can carry a frame, and a
// path that is taken maps inside the served folder, never through its links that lead
// out or point nowhere.
#include "PeerRequests.h"
#include "PhoneStorage.h"

#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
// The served folder: one real folder, a link to a folder outside it and a link to nowhere.
struct ServedFolder
{
    ServedFolder()
    {
        QDir(root.path()).mkdir(u"DCIM"_s);
        QDir(outside.path()).mkdir(u"etc"_s);
        QFile::link(outside.path(), root.filePath(u"out"_s));
        QFile::link(root.filePath(u"missing/x"_s), root.filePath(u"gone"_s));
    }
    QTemporaryDir outside;
    QTemporaryDir root;
    PhoneStorage storage { root.path() };
};

void checkPath(QStringView phonePath)
{
    static const ServedFolder served;
    const PhoneStorage::Location location = served.storage.locate(phonePath);
    if (!location.ok())
        return;
    const QString root = served.storage.root();
    if (location.localPath != root && !location.localPath.startsWith(root + u'/'))
        std::abort();
    const QStringList inside = location.localPath.sliced(root.size()).split(u'/', Qt::SkipEmptyParts);
    if (inside.contains(u".."_s) || (!inside.isEmpty() && (inside.first() == u"out" || inside.first() == u"gone")))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto text = gbk::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!text)
        return 0;
    peer::announcedAddress(*text);
    checkPath(*text);
    if (const auto command = peer::parseCommand(*text)) {
        for (const QString &line : peer::splitLines(command->arguments))
            checkPath(line);
        if (const auto pair = peer::splitPair(command->arguments)) {
            checkPath(pair->first);
            checkPath(pair->second);
        }
        const peer::UploadAnnouncement upload = peer::parseUploadAnnouncement(command->arguments);
        if (upload.error.isEmpty() == upload.lines.isEmpty())
            std::abort();
        for (const peer::UploadLine &line : upload.lines) {
            if (line.frameLength < frame::overhead)
                std::abort();
        }
    }
    return 0;
}
