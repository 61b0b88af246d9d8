/*
 * Answers the application's prompts from a queue of variants and records every text shown; a
 * queued answer of the wrong kind is treated like an empty queue. Yes/no questions can be held in
 * order and answered or withdrawn later, and one input box can be held until answerHeld().
 */
#include "ScriptedPrompter.h"

#include <utility>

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

void ScriptedPrompter::askYesNo(const QString &text, const QString &informative, YesNo answer)
{
    shown.append(text);
    informativeTexts.append(informative);
    if (holdQuestions) {
        heldQuestions.append(text);
        m_heldAnswers.append(std::move(answer));
        return;
    }
    const Answer next = takeAnswer();
    // Only a queued true says yes; false, an empty queue or an answer of another kind all answer
    // No.
    const bool *yes = std::get_if<bool>(&next);
    answer(yes && *yes);
}

void ScriptedPrompter::askRiskyYesNo(const QString &text, YesNo answer)
{
    riskyQuestions.append(text);
    askYesNo(text, std::move(answer));
}

void ScriptedPrompter::askChoice(const QString &text, const QStringList &choices, Choice answer)
{
    shown.append(text);
    choicesShown.append(choices);
    const Answer next = takeAnswer();
    const int *index = std::get_if<int>(&next);
    answer(index ? *index : -1);
}

void ScriptedPrompter::answerHeldQuestion(bool yes)
{
    heldQuestions.removeFirst();
    m_heldAnswers.takeFirst()(yes);
}

void ScriptedPrompter::withdraw(const QString &question)
{
    // Questions are matched by text, and heldQuestions and m_heldAnswers line up index by index,
    // so both lose the same entry.
    const qsizetype held = heldQuestions.indexOf(question);
    if (held < 0)
        return;
    withdrawn.append(question);
    heldQuestions.removeAt(held);
    m_heldAnswers.removeAt(held);
}

void ScriptedPrompter::askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer)
{
    shown.append(prompt);
    inputTitles.append(title);
    initialTexts.append(initial);
    if (std::exchange(m_holdNextText, false)) {
        m_heldText = std::move(answer);
        return;
    }
    const Answer next = takeAnswer();
    const auto *text = std::get_if<std::optional<QString>>(&next);
    answer(text ? *text : std::nullopt);
}

void ScriptedPrompter::answerHeld(std::optional<QString> text)
{
    // std::exchange empties m_heldText before the call, so a second answerHeld() does nothing.
    if (m_heldText)
        std::exchange(m_heldText, {})(std::move(text));
}
