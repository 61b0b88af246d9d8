#pragma once

#include "prompt/Prompter.h"

#include <QList>
#include <QStringList>

#include <variant>

// Answers prompts from a queue and records every text it was asked to show.
// An empty queue answers No / cancels, so an unexpected question cannot go ahead.
class ScriptedPrompter final : public Prompter
{
public:
    using Answer = std::variant<bool, std::optional<QString>, int>;

    void inform(const QString &text, Done done = {}) override;
    using Prompter::askYesNo;
    void askYesNo(const QString &text, const QString &informative, YesNo answer) override;
    // Answered as askYesNo() is; the text is also kept in riskyQuestions.
    void askRiskyYesNo(const QString &text, YesNo answer) override;
    // Answers from the queue; an empty queue closes the box (-1).
    void askChoice(const QString &text, const QStringList &choices, Choice answer) override;
    void askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer) override;

    void queueYesNo(bool yes) { m_answers.append(yes); }
    void queueChoice(int index) { m_answers.append(index); }
    void queueText(std::optional<QString> text) { m_answers.append(std::move(text)); }
    // The next input box stays open until answerHeld(): the window goes on meanwhile.
    void holdNextText() { m_holdNextText = true; }
    void answerHeld(std::optional<QString> text);
    void withdraw(const QString &question) override;
    // While set, yes/no questions wait in heldQuestions until answerHeldQuestion()
    // answers the oldest, as a user who takes a while would.
    bool holdQuestions = false;
    QStringList heldQuestions;
    void answerHeldQuestion(bool yes);
    // The questions taken back, in order.
    QStringList withdrawn;

    QStringList riskyQuestions;
    // Every text shown, in order: notices, questions and input prompts alike.
    QStringList shown;
    // The informative texts under the yes/no questions, in order (empty for none).
    QStringList informativeTexts;
    // The buttons of each choice question, in order.
    QList<QStringList> choicesShown;
    // The titles and the initial texts offered by input boxes, in order.
    QStringList inputTitles;
    QStringList initialTexts;

private:
    Answer takeAnswer();
    QList<Answer> m_answers;
    bool m_holdNextText = false;
    TextAnswer m_heldText;
    QList<YesNo> m_heldAnswers;
};
