#include "CommentCommands.h"

#include "Layout.h"
#include "MessageBox.h"

#include <cmath>

namespace quorvane {

namespace {

// The cells of one student's row the editor uses, read in one call.
struct StudentRow {
    QString id;       // A
    QString name;     // B
    QString grade;    // D
    QString comment;  // AM
};

QString rowText(int n) { return QString::number(layout::commentRow(n)); }

StudentRow readRow(Workbook &wb, int n)
{
    const QString r = rowText(n);
    const CellRow cells = wb.sheets(layout::CommentSheet).range(QStringLiteral("A%1:AM%1").arg(r)).values().value(0);
    return {cellText(cells.value(0)), cellText(cells.value(1)), cellText(cells.value(3)),
            cellText(cells.value(38))};
}

void message(QWidget *parent, const QString &text) { platform::msgBox(parent, text, platform::PlainTitle); }

// The number every button needs: refuses an empty box (the comment box then
// shows a single space unless `blankComment` is off) and any other unusable
// text. The refusal goes into `state.messages`.
std::optional<int> buttonNumber(CommentEditorState &state, bool blankComment)
{
    if (state.number.isEmpty()) {
        state.messages << EmptyNumberMessage;
        if (blankComment)
            state.comment = QStringLiteral(" ");
        return std::nullopt;
    }
    const auto n = studentNumber(state.number);
    if (!n)
        state.messages << BadNumberMessage;
    return n;
}

void warnIfNoComment(CommentEditorState &state)
{
    if (state.comment.isEmpty())
        state.messages << NoCommentYetMessage;
}

// Moves the number box to `n` and shows that student's row in every box.
void showStudent(Workbook &wb, CommentEditorState &state, int n)
{
    state.number = QString::number(n);
    const StudentRow row = readRow(wb, n);
    state.grade = row.grade;
    state.comment = row.comment;
    state.name = row.name;
    state.studentId = StudentIdPrefix + row.id;
}

}  // namespace

std::optional<int> studentNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value != std::floor(value) || value < 1 || value > MaxStudentNumber)
        return std::nullopt;
    return int(value);
}

void Look_Up_Student(Workbook &wb, CommentEditorState &state)
{
    const auto n = studentNumber(state.number);
    if (!n) {
        state.name.clear();
        state.studentId.clear();
        return;
    }
    const StudentRow row = readRow(wb, *n);
    state.name = row.name;
    state.studentId = StudentIdPrefix + row.id;
}

bool Save_Comment(Workbook &wb, const CommentEditorState &state, QWidget *parent)
{
    if (state.comment.isEmpty()) {
        message(parent, NoCommentToSaveMessage);
        return false;
    }
    CommentEditorState checked = state;
    checked.messages.clear();
    const auto n = buttonNumber(checked, false);
    for (const QString &text : checked.messages)
        message(parent, text);
    if (!n)
        return false;
    ScreenHold screen(wb);
    Worksheet sheet = wb.sheets(layout::CommentSheet);
    sheet.range(QStringLiteral("AM") + rowText(*n)).setValue2(state.comment);
    sheet.range(QStringLiteral("D") + rowText(*n)).setValue2(state.grade);
    wb.save();
    return true;
}

void Fetch_Comment(Workbook &wb, CommentEditorState &state)
{
    if (const auto n = buttonNumber(state, true)) {
        const StudentRow row = readRow(wb, *n);
        state.comment = row.comment;
        state.grade = row.grade;
        // The displays show whom the comment belongs to.
        state.name = row.name;
        state.studentId = StudentIdPrefix + row.id;
    } else if (!state.number.isEmpty()) {
        return;  // refused: nothing was read
    }
    warnIfNoComment(state);
}

// A whole number of 1 or below (0 and negatives included) has nothing before it.
void Previous_Student(Workbook &wb, CommentEditorState &state)
{
    if (state.number.isEmpty()) {
        buttonNumber(state, true);
        return;
    }
    bool whole = false;
    const double typed = state.number.trimmed().toDouble(&whole);
    if (whole && typed == std::floor(typed) && typed <= 1) {
        state.messages << NothingBeforeMessage;
        warnIfNoComment(state);
        return;
    }
    const auto n = buttonNumber(state, true);
    if (!n)
        return;
    showStudent(wb, state, *n - 1);
    warnIfNoComment(state);
}

void Next_Student(Workbook &wb, CommentEditorState &state)
{
    const auto n = buttonNumber(state, true);
    if (n && *n >= MaxStudentNumber) {
        state.messages << BadNumberMessage;
        return;
    }
    if (n)
        showStudent(wb, state, *n + 1);
    else if (!state.number.isEmpty())
        return;
    warnIfNoComment(state);
}

}  // namespace quorvane
