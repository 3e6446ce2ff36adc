#pragma once
// Modal message and input boxes as the program uses them: an OK button only,
// one of the program's titles. Tests switch them to a script: messages are
// recorded instead of shown and input boxes take queued answers.

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

class QFont;
class QMessageBox;
class QWidget;

namespace quorvane::platform {

inline const QString ProgramTitle = QStringLiteral("《Quorvane》kv6.3");
inline const QString PlainTitle = QStringLiteral("Quorvanekv6.3");
inline const QString UnlockTitle = QStringLiteral("《Quorvane》kv6.3---解除");

// Several paragraphs of one message are joined with two line feeds.
QString paragraphs(const QStringList &parts);

void msgBox(QWidget *parent, const QString &text, const QString &title = ProgramTitle);

// The box msgBox shows, never narrower than its title needs.
std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const QString &text, const QString &title);
int widthForTitle(const QString &title, const QFont &font);  // pixels, title bar included

// Returns the typed text, or nothing when the box was cancelled.
std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title,
                                const QString &defaultText = {});

// A question with the buttons 是, 否 and 取消; closing the box is 取消.
enum class Answer { Yes, No, Cancel };
Answer askYesNoCancel(QWidget *parent, const QString &text, const QString &title = ProgramTitle);

// A question with the given buttons; returns the index of the button
// pressed, or -1 when the box was closed without one.
int choiceBox(QWidget *parent, const QString &text, const QString &title, const QStringList &buttons);

// For tests: no box is shown while a script is active.
struct ShownMessage {
    QString title;
    QString text;
    std::chrono::steady_clock::time_point shownAt = std::chrono::steady_clock::now();  // for timing what comes before it
};
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    void answerInput(const std::optional<QString> &answer);  // queued, first in first out
    void answerQuestion(Answer answer);  // queued; an unscripted question is cancelled
    QStringList questions() const;
    void answerChoice(int button);  // queued; an unanswered question reads as -1
    const QList<ShownMessage> &messages() const;
    QStringList prompts() const;
    void clear();
};

}  // namespace quorvane::platform
