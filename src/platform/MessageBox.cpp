/*
 * Shows the program's modal boxes, or records them while a test's MessageScript lives. Each box
 * function first checks the one module-wide active script. With a script, it appends what would
 * have been shown and takes the next queued answer, or a fixed fallback when the queue is empty.
 * Without one, it builds and runs the dialog, made at least as wide as widthForTitle says.
 * MessageScript creates the script when constructed and deletes it when destroyed, and all its
 * methods reach through that pointer, so they may be called only while an instance lives.
 */
#include "MessageBox.h"

#include "BusyCursor.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace quorvane::platform {

namespace {
// What the boxes saw and what they are to answer while a script is active; each queue is taken
// from the front.
struct Script {
    QList<ShownMessage> messages;
    QStringList prompts;
    QQueue<std::optional<QString>> answers;
    QStringList questions;
    QQueue<Answer> questionAnswers;
    QQueue<int> choices;
};
Script *activeScript = nullptr;
}  // namespace

QString paragraphs(const QStringList &parts) { return parts.join(QStringLiteral("\n\n")); }

int widthForTitle(const QString &title, const QFont &font)
{
    // The window manager's title font is not ours to know: a bold face a
    // little larger than the dialog's, plus room for the window's icon and
    // its three title-bar buttons.
    QFont titleFont(font);
    titleFont.setBold(true);
    titleFont.setPointSizeF(font.pointSizeF() * 1.25);
    // Example: a title 200 pixels wide in that font asks for 360.
    return QFontMetrics(titleFont).horizontalAdvance(title) + 160;
}

namespace {
// QMessageBox sizes itself to its text; a spacer across its layout keeps it
// at least as wide as its title.
void keepTitleVisible(QMessageBox &box, const QString &title)
{
    // The spacer goes in a new last row spanning every column, so it widens the box without moving
    // its text or buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(title, box.font()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const QString &text, const QString &title)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    keepTitleVisible(*box, title);
    return box;
}

void msgBox(QWidget *parent, const QString &text, const QString &title)
{
    if (activeScript) {
        activeScript->messages.append({title, text});
        return;
    }
    NormalCursor waitingForTheTeacher;
    messageBox(parent, text, title)->exec();
}

std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title,
                                const QString &defaultText)
{
    if (activeScript) {
        activeScript->prompts.append(prompt);
        // An empty queue reads as a cancelled box.
        return activeScript->answers.isEmpty() ? std::nullopt : activeScript->answers.dequeue();
    }
    NormalCursor waitingForTheTeacher;
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setMinimumWidth(widthForTitle(title, dialog.font()));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

Answer askYesNoCancel(QWidget *parent, const QString &text, const QString &title)
{
    if (activeScript) {
        activeScript->questions.append(text);
        return activeScript->questionAnswers.isEmpty() ? Answer::Cancel : activeScript->questionAnswers.dequeue();
    }
    NormalCursor waitingForTheTeacher;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    keepTitleVisible(box, title);
    // Captions set on the standard buttons keep their roles, so exec() still returns the standard
    // codes the switch below maps.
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
    // Cancel, the escape key and closing the window all end here.
    default:
        return Answer::Cancel;
    }
}

int choiceBox(QWidget *parent, const QString &text, const QString &title, const QStringList &buttons)
{
    if (activeScript) {
        // Recorded with the plain messages, so tests read choice texts from messages().
        activeScript->messages.append({title, text});
        return activeScript->choices.isEmpty() ? -1 : activeScript->choices.dequeue();
    }
    NormalCursor waitingForTheTeacher;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    keepTitleVisible(box, title);
    QList<QAbstractButton *> pressable;
    for (const QString &caption : buttons)
        pressable << box.addButton(caption, QMessageBox::AcceptRole);
    if (!pressable.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(pressable.first()));
    box.exec();
    // A clicked button not in the list, or none at all, gives -1.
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
void MessageScript::answerQuestion(Answer answer) { activeScript->questionAnswers.enqueue(answer); }
QStringList MessageScript::questions() const { return activeScript->questions; }
// Only the records are emptied; answers still queued stay for the next boxes.
void MessageScript::clear()
{
    activeScript->messages.clear();
    activeScript->prompts.clear();
    activeScript->questions.clear();
}

}  // namespace quorvane::platform
