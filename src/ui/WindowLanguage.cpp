/*
 * Chooses the window's language from the locale and installs the matching catalogue: the built-in
 * English one, or Qt's own Chinese texts for the standard buttons. The caller keeps the returned
 * translator alive for as long as the texts should apply.
 */
#include "WindowLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool speaksEnglish(const QLocale &locale)
{
    // The C locale counts with Chinese and keeps the untranslated texts.
    return locale.language() != QLocale::Chinese && locale.language() != QLocale::C;
}

std::unique_ptr<QTranslator> installWindowTexts(const QLocale &locale)
{
    auto translator = std::make_unique<QTranslator>();
    // Qt's own texts are English already.
    const bool loaded = speaksEnglish(locale)
        ? translator->load(u":/i18n/dozozadur_en.qm"_s)
        : translator->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // On either failure the unique_ptr deletes the translator and the caller gets null.
    if (!loaded || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}
