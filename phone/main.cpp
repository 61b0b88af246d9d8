// dozozadur-phone: lets this machine act as the phone, serving one folder as its storage.
#include "PeerLog.h"
#include "PhonePeer.h"

#include "app/NetworkOptions.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Lines typed on standard input go to the PC as texts.
class StdinTexts final : public QObject
{
public:
    // The notifier watches file descriptor 0 for readable input.
    explicit StdinTexts(PhonePeer &peer)
        : m_peer(peer)
        , m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        // Run as a background job, a read from the terminal would stop the whole peer;
        // ignored, the read fails instead and only typed texts are off.
        std::signal(SIGTTIN, SIG_IGN);
        // activated fires each time standard input has bytes or reaches end of file; each call
        // does exactly one read.
        connect(&m_notifier, &QSocketNotifier::activated, this, &StdinTexts::read);
    }

private:
    // 65536 bytes. A line still unfinished past this is thrown away, so input without newlines
    // cannot grow m_pending without bound.
    static constexpr qsizetype maxLine = 64 << 10;

    void read()
    {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // The read was interrupted or had nothing to read yet: the notifier stays on and the next
        // activation tries again.
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (count < 0)
            std::fprintf(stderr, "dozozadur-phone: standard input cannot be read; typed texts are off\n");
        // Zero means end of file and a negative count means a lasting error, such as the failing
        // read under an ignored SIGTTIN. Either way the notifier is switched off so it stops
        // firing.
        if (count <= 0) {
            m_notifier.setEnabled(false); // end of input: nothing more to send
            return;
        }
        // A read may end mid-line; the tail waits here for its newline.
        m_pending.append(chunk, count);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            // Carriage returns are removed so CRLF line ends work: "hi\r\n" sends "hi". A blank
            // line sends nothing.
            const QString line = QString::fromLocal8Bit(m_pending.first(end)).remove(u'\r');
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                m_peer.sendText(line);
        }
        if (m_pending.size() > maxLine)
            m_pending.clear();
    }

    PhonePeer &m_peer;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

// The longest --answer-delay taken: an hour.
constexpr int maxAnswerDelayMs = 3600 * 1000;

// "MS" or "MIN-MAX" in milliseconds; nothing when the text is neither.
std::optional<std::pair<int, int>> delayRange(const QString &text)
{
    // "250" gives one part and "100-300" gives two. "1-2-3" is refused, and so is "-5", whose
    // empty first part fails toInt.
    const QStringList parts = text.split(u'-');
    if (parts.size() > 2)
        return std::nullopt;
    std::pair<int, int> range;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int ms = parts[i].toInt(&ok);
        // Each part must be a whole number from 0 to 3600000.
        if (!ok || ms < 0 || ms > maxAnswerDelayMs)
            return std::nullopt;
        (i == 0 ? range.first : range.second) = ms;
    }
    // A single value is both ends of the range: "250" gives {250, 250}.
    if (parts.size() == 1)
        range.second = range.first;
    // "300-100" is refused rather than swapped.
    if (range.second < range.first)
        return std::nullopt;
    return range;
}

// Exits with status 2 after printing the message on standard error.
[[noreturn]] void failWith(const QString &message)
{
    std::fprintf(stderr, "dozozadur-phone: %s\n", qPrintable(message));
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    NetworkOptions options(u"dozozadur-phone"_s,
        u"Acts as the phone for the dozozadur PC program: serves DIR as the phone's storage, "
        "finds the PC on the local network and answers its requests.\n\n"
        "Ports, from the base N: the search datagram goes to UDP N+0, the PC's announcement is "
        "awaited on UDP N+3, the command and data channels connect to TCP N+1 and N+2 of the "
        "announced address, and the PC's own connection is accepted on TCP N+4.\n\n"
        "Phone paths: DIR is the phone folder /sdcard, so /sdcard/DCIM/a.jpg is DIR/DCIM/a.jpg. "
        "Paths outside /sdcard, paths with \"..\" and links that lead out of DIR are refused; "
        "so are names holding \"|\", \"*\" or control characters, which the protocol cannot carry.\n\n"
        "Texts from the PC are printed on standard output; each line typed on standard input is "
        "sent to the PC as a text. Refused requests are reported on standard error."_s,
        QCommandLineOption(
            u"search"_s, u"Where the search datagram goes (default: broadcast 255.255.255.255)."_s, u"ADDRESS"_s));
    const QCommandLineOption rootOption(u"root"_s, u"The folder served as /sdcard (required)."_s, u"DIR"_s);
    const QCommandLineOption idOption(
        u"id"_s, u"The phone identifier sent with every listing (default: the host name)."_s, u"ID"_s);
    const QCommandLineOption sayOption(u"say"_s, u"A text to send once connected."_s, u"TEXT"_s);
    const QCommandLineOption delayOption(u"answer-delay"_s,
        u"Holds every answer and data frame MS milliseconds, or a time drawn from MIN to MAX for each, "
        "before sending it, still in the order of the requests: a slow phone (default: 0)."_s,
        u"MS|MIN-MAX"_s);
    const QCommandLineOption continueOption(u"continue-before-done"_s,
        u"Answers the file that ends an upload with \"|请继续发送|\" and then \"|文件接收完毕|\", "
        "as some phones do."_s);
    options.addOptions({ rootOption, idOption, sayOption, delayOption, continueOption });
    // Options first: --help and --version answer before anything else is set up.
    if (auto exit = options.parse(NetworkOptions::arguments(argc, argv)))
        return exit->print();
    const QCommandLineParser &parser = options.parser();
    // Checked before any network setup, so a missing --root fails without touching the network.
    if (!parser.isSet(rootOption))
        return options.error(u"--root DIR is required"_s).print();
    // Without the option there is no delay: {0, 0}.
    const std::optional<std::pair<int, int>> delay
        = parser.isSet(delayOption) ? delayRange(parser.value(delayOption)) : std::pair { 0, 0 };
    if (!delay)
        return options
            .error(u"--answer-delay takes milliseconds from 0 to %1, as MS or MIN-MAX: %2"_s.arg(maxAnswerDelayMs)
                       .arg(parser.value(delayOption)))
            .print();

    // The application object is built only after parsing, so a bad command line exits without one.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"dozozadur-phone"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(DOZOZADUR_VERSION));
    // Warnings are marked "refused: ", which is how refused requests reach standard error.
    qSetMessagePattern(u"dozozadur-phone: %{if-warning}refused: %{endif}%{message}"_s);
    peer::installTerminalSafeMessages();

    const QString identifier = parser.isSet(idOption) ? parser.value(idOption) : PhonePeer::defaultIdentifier();
    PhonePeer peer(parser.value(rootOption), identifier, options.network());
    // A maximum of 0 means no delay, and nothing is installed. bounded() excludes its upper bound,
    // hence the + 1: "100-300" draws from 100 to 300, and "250" always gives 250.
    if (delay->second > 0)
        peer.setAnswerDelay([range = *delay](PhonePeer::Sent) {
            return QRandomGenerator::global()->bounded(range.first, range.second + 1);
        });
    peer.setContinueBeforeDone(parser.isSet(continueOption));
    // Qt::endl flushes, so each text shows at once even when the output is piped.
    QObject::connect(&peer, &PhonePeer::textReceived, &app,
        [](const QString &text) { QTextStream(stdout) << peer::terminalText(text) << Qt::endl; });
    if (parser.isSet(sayOption)) {
        const QString say = parser.value(sayOption);
        // Single-shot, so the text goes with the first connection only and not after a reconnect.
        // The captured reference stays valid because peer lives until exec() returns.
        QObject::connect(
            &peer, &PhonePeer::connected, &app, [&peer, say] { peer.sendText(say); }, Qt::SingleShotConnection);
    }
    QString error;
    // A peer that cannot start ends the process with status 2 before the event loop runs.
    if (!peer.start(&error))
        failWith(error);
    // Made after start(), so typed lines only ever reach a started peer. It lives on the stack for
    // the whole event loop.
    StdinTexts texts(peer);
    return app.exec();
}
