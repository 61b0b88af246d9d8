/*
 * Makes text from the PC harmless on a terminal, and can put that rule in front of every log
 * message.
 */
#include "PeerLog.h"

using namespace Qt::StringLiterals;

// Info is the default level, so debug messages of this category stay off.
Q_LOGGING_CATEGORY(lcPhonePeer, "dozozadur.phone", QtInfoMsg)

namespace peer {

namespace {
QtMessageHandler previousHandler = nullptr;

void terminalSafeHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only installTerminalSafeMessages installs this handler, and it sets previousHandler first.
    previousHandler(type, context, terminalSafe(message));
}
} // namespace

QString terminalSafe(QStringView text)
{
    QString safe = text.toString();
    for (QChar &c : safe) {
        const char16_t u = c.unicode();
        // For example, ESC (0x1B) and NEL (0x85) become U+FFFD, while tab stays.
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            c = QChar::ReplacementCharacter;
    }
    return safe;
}

QString terminalText(QStringView text)
{
    QString lines = text.toString();
    // CR LF is replaced first, so it becomes one line feed instead of two.
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return terminalSafe(lines);
}

void installTerminalSafeMessages()
{
    previousHandler = qInstallMessageHandler(terminalSafeHandler);
}

} // namespace peer
