#include "MessageBox.h"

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
    QStringList questions;
    QQueue<Answer> questionAnswers;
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
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

Answer askYesNoCancel(QWidget *parent, const QString &text, const QString &title)
{
    if (activeScript) {
        activeScript->questions.append(text);
        return activeScript->questionAnswers.isEmpty() ? Answer::Cancel : activeScript->questionAnswers.dequeue();
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

MessageScript::MessageScript() { activeScript = new Script; }
MessageScript::~MessageScript()
{
    delete activeScript;
    activeScript = nullptr;
}
void MessageScript::answerInput(const std::optional<QString> &answer) { activeScript->answers.enqueue(answer); }
const QList<ShownMessage> &MessageScript::messages() const { return activeScript->messages; }
QStringList MessageScript::prompts() const { return activeScript->prompts; }
void MessageScript::answerQuestion(Answer answer) { activeScript->questionAnswers.enqueue(answer); }
QStringList MessageScript::questions() const { return activeScript->questions; }
void MessageScript::clear()
{
    activeScript->messages.clear();
    activeScript->prompts.clear();
    activeScript->questions.clear();
}

}  // namespace quorvane::platform
