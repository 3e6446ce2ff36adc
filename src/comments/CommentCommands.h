#pragma once
// What the comment editor's number box and buttons do: look a student up on
// "写评语", save, fetch and browse comments and conduct grades. The editor's
// boxes come in and go out as plain text; messages are shown on `parent`.

#include "Spreadsheet.h"

#include <optional>

class QWidget;

namespace quorvane {

inline const QString NoCommentToSaveMessage = QStringLiteral("该生评语没书写!不能保存!");
inline const QString EmptyNumberMessage = QStringLiteral("请先在学生序号中填写号码");
inline const QString BadNumberMessage = QStringLiteral("学生序号要填从1开始的整数!");
inline const QString NothingBeforeMessage = QStringLiteral("无内容可查!");
inline const QString NoCommentYetMessage = QStringLiteral("该生评语还没书写!");
inline const QString StudentIdPrefix = QStringLiteral("学号:");
inline const QString UntouchedGrade = QStringLiteral("操行等第");

// Highest number the box accepts: its row must exist in an .xls sheet.
constexpr int MaxStudentNumber = 65535;

// The editor's boxes.
struct CommentEditorState {
    QString number;     // TextBox12, the student's sequence number as typed
    QString studentId;  // TextBox20, "学号:" and column A
    QString name;       // TextBox14, column B
    QString comment;    // TextBox13
    QString grade;      // ComboBox1
    // Messages of the last command, for the dialog to show once the boxes
    // show what the command read (so the teacher sees whom they are about).
    QStringList messages;
};

// The number as a whole number from 1 up (spaces around it allowed); nothing
// for any other text.
std::optional<int> studentNumber(const QString &text);

// The number box changed: both displays show the student's row, or are
// emptied when the box does not hold a usable number.
void Look_Up_Student(Workbook &wb, CommentEditorState &state);

// "好!保存到EXCEL表中": writes AM then D of the student's row and saves the
// workbook. Returns whether it wrote.
bool Save_Comment(Workbook &wb, const CommentEditorState &state, QWidget *parent);

// "调该生已有评语修改". Its messages go into `state.messages`.
void Fetch_Comment(Workbook &wb, CommentEditorState &state);

// "≤" and "≥": move to the previous or next number and show that student.
// A number of 1 or below has nothing before it. Messages go into `state.messages`.
void Previous_Student(Workbook &wb, CommentEditorState &state);
void Next_Student(Workbook &wb, CommentEditorState &state);

}  // namespace quorvane
