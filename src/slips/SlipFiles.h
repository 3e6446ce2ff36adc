#pragma once
// Files the slips leave on disk: file and folder names made from names the
// teacher typed, and the parent messages as CSV for the school's bulk
// messaging. Pure text and file work, no spreadsheet.

#include "FileNames.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane::slips {

// A name from the teacher's text made safe for a file, at most 80 characters.
using platform::safeFileName;

// "2024031-张三.pdf"; only the one there is when 学号 or 姓名 is missing.
QString studentPdfName(const QString &id, const QString &name);
// "成绩条-3班-期中考试"
QString slipFolderName(const QString &className, const QString &exam);

// One CSV field: quoted when it holds a comma, quote or line break (quotes
// doubled). A field a spreadsheet would take as a formula (starting with
// = + - @, a tab or a carriage return) gets a leading "'" first, so opening
// the file shows the text and runs nothing.
QString csvField(const QString &text);

struct MessageRow {
    QString id, name, className, message;
};
// Writes 学号,姓名,班级,通知 and one row per message: UTF-8 with a byte order
// mark, CRLF line ends, replacing the file. Returns why it failed, or "".
QString writeMessagesCsv(const QString &path, const QList<MessageRow> &rows);

}  // namespace quorvane::slips
