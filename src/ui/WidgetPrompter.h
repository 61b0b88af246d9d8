#pragma once

#include "Prompter.h"

class QWidget;

// Window-modal message and input boxes opened with open(): the caller's handler returns
// at once and the answer arrives later, so no nested event loop runs inside it.
class WidgetPrompter final : public Prompter
{
public:
    explicit WidgetPrompter(QWidget *parent);

    void inform(const QString &text, Done done = {}) override;
    void askYesNo(const QString &text, YesNo answer) override;
    void askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer) override;

private:
    QWidget *m_parent;
};
