#include "MessageBox.h"

#include "BusyCursor.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace quorvane::platform {

namespace {
struct Script {
    QList<ShownMessage> messages;
    QStringList prompts;
    QQueue<std::optional<QString>> answers;
    QQueue<int> choices;
};
Script *activeScript = nullptr;
}  // namespace

QString paragraphs(const QStringList &parts) { return parts.join(QStringLiteral("\n\n")); }

void msgBox(QWidget *parent, const QString &text, const QString &title)
{
    if (activeScript) {
        activeScript->messages.append({title, text});
        return;
    }
    NormalCursor waitingForTheTeacher;
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title,
                                const QString &defaultText)
{
    if (activeScript) {
        activeScript->prompts.append(prompt);
        return activeScript->answers.isEmpty() ? std::nullopt : activeScript->answers.dequeue();
    }
    NormalCursor waitingForTheTeacher;
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

int choiceBox(QWidget *parent, const QString &text, const QString &title, const QStringList &buttons)
{
    if (activeScript) {
        activeScript->messages.append({title, text});
        return activeScript->choices.isEmpty() ? -1 : activeScript->choices.dequeue();
    }
    NormalCursor waitingForTheTeacher;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> pressable;
    for (const QString &caption : buttons)
        pressable << box.addButton(caption, QMessageBox::AcceptRole);
    if (!pressable.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(pressable.first()));
    box.exec();
    return int(pressable.indexOf(box.clickedButton()));
}

MessageScript::MessageScript() { activeScript = new Script; }
MessageScript::~MessageScript()
{
    delete activeScript;
    activeScript = nullptr;
}
void MessageScript::answerInput(const std::optional<QString> &answer) { activeScript->answers.enqueue(answer); }
void MessageScript::answerChoice(int button) { activeScript->choices.enqueue(button); }
const QList<ShownMessage> &MessageScript::messages() const { return activeScript->messages; }
QStringList MessageScript::prompts() const { return activeScript->prompts; }
void MessageScript::clear()
{
    activeScript->messages.clear();
    activeScript->prompts.clear();
}

}  // namespace quorvane::platform
