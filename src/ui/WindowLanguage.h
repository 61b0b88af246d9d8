#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

// The window speaks English under an English locale (LANG, LC_MESSAGES or LC_ALL en_*),
// and Chinese, its own language, under any other and under C.
bool speaksEnglish(const QLocale &locale);

// Installs the texts the window needs under locale on the application, for as long as the
// returned translator lives: the English catalogue built into the program, or Qt's own
// Chinese texts for the boxes (OK, Yes, No, Cancel) whatever else the locale names, so no
// box mixes two languages. Null when they cannot be loaded.
std::unique_ptr<QTranslator> installWindowTexts(const QLocale &locale);
