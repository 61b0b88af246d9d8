#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

// The window speaks Chinese, its own language, under a Chinese locale and under C (or
// POSIX), and English, its only translation, under every other locale (LANG, LC_MESSAGES
// or LC_ALL): a German or French reader is better served by English than by Chinese.
bool speaksEnglish(const QLocale &locale);

// Installs the texts the window needs under locale on the application, for as long as the
// returned translator lives: the English catalogue built into the program, or Qt's own
// Chinese texts for the boxes (OK, Yes, No, Cancel), so no box mixes two languages. Null
// when they cannot be loaded.
std::unique_ptr<QTranslator> installWindowTexts(const QLocale &locale);
