// Feeds arbitrary listings to the phone list's row builder and each row's name to the
// check that lets a phone name become a PC file. Whatever the phone lists, the rows stay
// within their bound, and a name the check accepts can only be a plain child of the PC
// folder it is downloaded into (no separator, no "." or "..", no climbing out).
#include "browse/PhoneFolderModel.h"
#include "platform/SafeFileName.h"
#include "wire/GbkCodec.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = gbk::decodeLossy(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const msg::DirectoryListing listing = msg::parseListing(text);
    const PhoneFolderContent content = phoneFolderContent(listing, listedSizes(listing.sizes), listing.times);
    if (content.rows.size() > maxListingRows || content.folderCount > content.rows.size()
        || content.rows.size() + content.rowsLeftOut > listing.folders.size() + listing.files.size())
        std::abort();

    const QString folder = u"/home/user/下载"_s;
    for (const PhoneRow &row : content.rows) {
        if (row.size < -1)
            std::abort();
        for (const safeFileName::Rules rules : { safeFileName::Rules::posix, safeFileName::Rules::windows }) {
            if (safeFileName::refusal(row.name, rules))
                continue;
            const QString target = folder + u'/' + row.name;
            if (safeFileName::targetRefusal(target, rules) || row.name.contains(u'\\')
                || QFileInfo(QDir::cleanPath(target)).path() != folder)
                std::abort();
        }
    }
    return 0;
}
