#pragma once

#include "ui/Prompter.h"

#include <QList>
#include <QStringList>

#include <variant>

// Answers prompts from a queue and records every text it was asked to show.
// An empty queue answers No / cancels, so an unexpected question cannot go ahead.
class ScriptedPrompter final : public Prompter
{
public:
    using Answer = std::variant<bool, std::optional<QString>>;

    void inform(const QString &text, Done done = {}) override;
    void askYesNo(const QString &text, YesNo answer) override;
    void askText(const QString &prompt, const QString &initial, TextAnswer answer) override;
    void withdraw(const QString &question) override;

    void queueYesNo(bool yes) { m_answers.append(yes); }
    void queueText(std::optional<QString> text) { m_answers.append(std::move(text)); }
    // While set, yes/no questions wait in heldQuestions until answerHeld() answers the
    // oldest, as a user who takes a while would.
    bool holdQuestions = false;
    QStringList heldQuestions;
    void answerHeld(bool yes);
    // The questions taken back, in order.
    QStringList withdrawn;

    // Every text shown, in order: notices, questions and input prompts alike.
    QStringList shown;
    // The initial texts offered by input boxes, in order.
    QStringList initialTexts;

private:
    Answer takeAnswer();
    QList<Answer> m_answers;
    QList<YesNo> m_heldAnswers;
};
