/*
 * Each request builds a box parented to m_parent with WA_DeleteOnClose and ties its finished
 * signal to the caller's callback. It then opens the box with open(), so the call returns at once
 * and the answer comes later. The box is the connection's context, so the connection ends with the
 * box. withdraw closes visible boxes whose text matches after cutting their connections, so the
 * callback of a withdrawn question never runs.
 */
#include "WidgetPrompter.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

WidgetPrompter::WidgetPrompter(QWidget *parent)
    : m_parent(parent)
{
}

void WidgetPrompter::inform(const QString &text, Done done)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // An empty done is allowed; the box then just closes.
    QObject::connect(box, &QMessageBox::finished, box, [done = std::move(done)](int) {
        if (done)
            done();
    });
    box->open();
}

void WidgetPrompter::askYesNo(const QString &text, const QString &informative, YesNo answer)
{
    // An ordinary question defaults to Yes.
    openYesNo(text, informative, QMessageBox::Yes, std::move(answer));
}

void WidgetPrompter::askRiskyYesNo(const QString &text, YesNo answer)
{
    // A risky question defaults to No, so Return or Space does not go ahead.
    openYesNo(text, QString(), QMessageBox::No, std::move(answer));
}

void WidgetPrompter::openYesNo(
    const QString &text, const QString &informative, QMessageBox::StandardButton defaultAnswer, YesNo answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box->setInformativeText(informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(defaultAnswer);
    // Escape and closing the window answer No.
    box->setEscapeButton(QMessageBox::No);
    // The box takes the keyboard at once: Space answers as Return does.
    box->button(defaultAnswer)->setFocus();
    // Only an explicit Yes goes ahead; closing the box counts as No.
    QObject::connect(box, &QMessageBox::finished, box,
        [box, answer = std::move(answer)](int) { answer(box->clickedButton() == box->button(QMessageBox::Yes)); });
    box->open();
}

void WidgetPrompter::askChoice(const QString &text, const QStringList &choices, Choice answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, QString(), text, QMessageBox::NoButton, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.append(box->addButton(choice, QMessageBox::AcceptRole));
    if (!buttons.isEmpty()) {
        box->setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
        // Escape picks the last choice, which is the one that does nothing.
        box->setEscapeButton(buttons.last());
    }
    QObject::connect(box, &QMessageBox::finished, box,
        [box, buttons, answer = std::move(answer)](int) { answer(int(buttons.indexOf(box->clickedButton()))); });
    box->open();
}

void WidgetPrompter::withdraw(const QString &question)
{
    // Only direct children are searched, with exact text; input dialogs are not QMessageBoxes and
    // are never withdrawn.
    for (QMessageBox *box : m_parent->findChildren<QMessageBox *>(Qt::FindDirectChildrenOnly)) {
        if (box->text() == question && box->isVisible()) {
            // Cutting the connections first keeps the finished signal from reaching the callback
            // when the box closes.
            box->disconnect();
            box->close();
        }
    }
}

void WidgetPrompter::askText(const QString &title, const QString &prompt, const QString &initial, TextAnswer answer)
{
    auto *dialog = new QInputDialog(m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(initial);
    QObject::connect(dialog, &QInputDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        // Cancel gives nullopt; accepting gives the text, even when it is empty.
        answer(result == QDialog::Accepted ? std::optional<QString>(dialog->textValue()) : std::nullopt);
    });
    dialog->open();
}
