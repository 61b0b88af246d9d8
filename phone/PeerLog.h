#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

// Everything the peer reports goes to standard error through this category: refused
// requests at warning level, connection changes at info level.
Q_DECLARE_LOGGING_CATEGORY(lcPhonePeer)

namespace peer {

// Texts and paths from the PC, fit for a terminal: every control character but tab and
// line feed (C0, DEL, C1) becomes U+FFFD, so what the PC sends cannot move the cursor,
// retitle the window or drive the terminal in any other way.
QString terminalSafe(QStringView text);

// A text from the PC as the terminal shows it: its line ends (CR LF, as the PC sends
// them, or a lone CR) become the terminal's own, then it is made terminalSafe.
QString terminalText(QStringView text);

// Passes every log message through terminalSafe on its way to the handler that was in
// place before; the peer's messages quote the PC's paths and texts.
void installTerminalSafeMessages();

} // namespace peer
