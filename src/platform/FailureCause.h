#pragma once
// Why something failed, in the teacher's words: a cause from the system, Qt
// or LibreOffice put as plain Chinese ("文件不存在", "没有权限", "磁盘已满",
// "LibreOffice Calc 已退出" …), with the technical text, where it is worth
// keeping, only after it in brackets. Messages say what failed, then this.

#include <QString>

class QFileDevice;

namespace quorvane::platform {

// A system error number (errno) as words; "原因不明" for one it does not know.
QString systemCause(int errnum);

// Why an operation on `file` (QFile, QSaveFile …) failed, from its error()
// and errorString(): "没有权限（Permission denied）".
QString fileCause(const QFileDevice &file);

// A text Qt or the system gave for a failure (an errorString()), as words
// with the text in brackets; the words alone when the text is empty.
QString causeOfText(const QString &technical);

// A LibreOffice failure (a UNO exception's message) as words with the
// message in brackets, e.g. "没有权限，或文件正被别的程序使用（… Class:Access …）".
QString calcCause(const QString &technical);

// "words（technical）", or the words alone when there is no technical text.
QString withTechnicalText(const QString &words, const QString &technical);

}  // namespace quorvane::platform
