#include "MessageBox.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QQueue>

namespace quorvane::platform {

namespace {
struct Script {
    QList<ShownMessage> messages;
    QStringList prompts;
    QQueue<std::optional<QString>> answers;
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

MessageScript::MessageScript() { activeScript = new Script; }
MessageScript::~MessageScript()
{
    delete activeScript;
    activeScript = nullptr;
}
void MessageScript::answerInput(const std::optional<QString> &answer) { activeScript->answers.enqueue(answer); }
const QList<ShownMessage> &MessageScript::messages() const { return activeScript->messages; }
QStringList MessageScript::prompts() const { return activeScript->prompts; }
void MessageScript::clear()
{
    activeScript->messages.clear();
    activeScript->prompts.clear();
}

}  // namespace quorvane::platform
