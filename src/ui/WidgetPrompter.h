#pragma once

#include "prompt/Prompter.h"

#include <QMessageBox>

class QWidget;

// Window-modal message and input boxes opened with open(): the caller's handler returns
// at once and the answer arrives later, so no nested event loop runs inside it.
class WidgetPrompter final : public Prompter
{
public:
    explicit WidgetPrompter(QWidget *parent);

    void inform(const QString &text, Done done = {}) override;
    using Prompter::askYesNo;
    void askYesNo(const QString &text, const QString &informative, YesNo answer) override;
    void askRiskyYesNo(const QString &text, YesNo answer) override;
    void askChoice(const QString &text, const QStringList &choices, Choice answer) override;
    void askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer) override;
    void withdraw(const QString &question) override;

private:
    void openYesNo(
        const QString &text, const QString &informative, QMessageBox::StandardButton defaultAnswer, YesNo answer);

    QWidget *m_parent;
};
