#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// Every question and notice of the program goes through here, so tests can script the
// answers and read the texts. Answers arrive through callbacks: a prompt never runs a
// nested event loop inside the handler that raised it. Message boxes carry no title
// of their own.
class Prompter
{
public:
    using Done = std::function<void()>;
    using YesNo = std::function<void(bool yes)>;
    using TextAnswer = std::function<void(std::optional<QString> text)>; // nullopt: cancelled
    using Choice = std::function<void(int index)>; // -1: closed without a choice

    virtual ~Prompter() = default;

    virtual void inform(const QString &text, Done done = {}) = 0;
    void askYesNo(const QString &text, YesNo answer) { askYesNo(text, QString(), std::move(answer)); }
    // informative: a second text under the question, such as what it is about.
    virtual void askYesNo(const QString &text, const QString &informative, YesNo answer) = 0;
    // A question whose Yes lets something in: No is the default and what Escape answers,
    // so a key pressed while the box takes the focus can never say Yes.
    virtual void askRiskyYesNo(const QString &text, YesNo answer) = 0;
    // A question with a button for each choice, the first the default.
    virtual void askChoice(const QString &text, const QStringList &choices, Choice answer) = 0;
    // An input box: title empty for none of our own, initial the text offered.
    virtual void askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer) = 0;
    // Takes back an unanswered yes/no question, or a notice, with this text; its answer
    // never comes.
    virtual void withdraw(const QString &question) = 0;
};
