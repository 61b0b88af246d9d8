#include "ScriptedPrompter.h"

ScriptedPrompter::Answer ScriptedPrompter::takeAnswer()
{
    return m_answers.isEmpty() ? Answer {} : m_answers.takeFirst();
}

void ScriptedPrompter::inform(const QString &text, Done done)
{
    shown.append(text);
    if (done)
        done();
}

void ScriptedPrompter::askYesNo(const QString &text, YesNo answer)
{
    shown.append(text);
    const Answer next = takeAnswer();
    const bool *yes = std::get_if<bool>(&next);
    answer(yes && *yes);
}

void ScriptedPrompter::askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer)
{
    titles.append(title);
    shown.append(prompt);
    initialTexts.append(initial);
    const Answer next = takeAnswer();
    const auto *text = std::get_if<std::optional<QString>>(&next);
    answer(text ? *text : std::nullopt);
}
