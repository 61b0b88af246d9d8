// Shows a listing of many entries the way the phone sends it, through the real command
// receiver, phone pane and list, and prints the time next to the bare decode and parse
// of the same bytes, and the memory the program keeps afterwards next to the size of
// the decoded text. Usage: bench_phone_listing [entries]
#include "ProcessMemory.h"
#include "TestApp.h"
#include "browse/PhoneFolderModel.h"
#include "protocol/Messages.h"
#include "session/CommandReceiver.h"
#include "ui/MainWindow.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"
#include "wire/PhoneLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
QString listingOf(int entries)
{
    msg::DirectoryListing listing;
    const int folders = entries / 10;
    for (int i = 0; i < folders; ++i)
        listing.folders.append(u"/sdcard/DCIM/文件夹_"_s + QString::number(i));
    for (int i = folders; i < entries; ++i) {
        listing.files.append(u"/sdcard/DCIM/IMG_2024相片_"_s + QString::number(i) + u".jpg"_s);
        listing.sizes.append(QString::number(1000000 + i));
        listing.times.append(u"2024-05-06 07:08:09"_s);
    }
    listing.identifier = u"BENCH"_s;
    return msg::buildListing(listing);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DOZOZADUR_LOOPBACK", "1");
    QApplication qtApp(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int entries = arguments.size() > 1 ? arguments.at(1).toInt() : 100000;
    const QByteArray bytes = gbk::encodeLossy(listingOf(entries));
    const QByteArray framed = frame::build(bytes);

    QElapsedTimer timer;
    timer.start();
    const std::optional<QString> decoded = gbk::decode(bytes);
    const msg::DirectoryListing parsed = msg::parseListing(*decoded);
    const qint64 bareNs = timer.nsecsElapsed();

    TestApp pc;
    pc.start();
    QApplication::processEvents();
    const qint64 residentBefore = processMemory::residentKib();
    CommandReceiver *receiver = pc.app->findChild<CommandReceiver *>();
    timer.restart();
    receiver->receive(framed, pc.app->link().phoneAddress());
    // The view lays the rows out once the event loop runs again.
    QApplication::processEvents();
    const qint64 shownNs = timer.nsecsElapsed();
    const qint64 residentAfter = processMemory::residentKib();

    QTextStream out(stdout);
    out << entries << " entries, " << bytes.size() / 1024 << " KiB of GBK, " << parsed.files.size() << " files, "
        << pc.app->phoneFolder().rowCount() << " rows shown\n"
        << "decode + parse alone: " << bareNs / 1e6 << " ms\n"
        << "received and shown:   " << shownNs / 1e6 << " ms (" << double(shownNs) / double(bareNs) << " times)\n"
        << "decoded text:         " << decoded->size() * 2 / 1024 << " KiB\n"
        << "memory kept:          " << residentAfter - residentBefore << " KiB ("
        << double(residentAfter - residentBefore) / double(decoded->size() * 2 / 1024) << " times the text)\n";
    return 0;
}
