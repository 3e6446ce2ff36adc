#pragma once
// Reading the school's file (a register export, a marking-system download)
// into plain text cells: spreadsheets through a hidden Calc load, text files
// through Calc's text import with the encoding and separator worked out first.

#include "Spreadsheet.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

namespace quorvane::import {

struct SourceTable {
    QString path;
    QList<QStringList> rows;  // the first sheet from A1 on, every cell as the text it reads as
    QString encoding;         // text files only: one of TextEncodings
    QChar separator;          // text files only: ',', '\t' or ';'
    // Text files only: why the text does not read as `encoding` (stray
    // replacement or control characters, or not text at all), else empty.
    QString textWarning;
    // Cells held as whole numbers of 16 or more digits: a spreadsheet keeps
    // 15 significant digits, so the digits shown are not the ones typed.
    QSet<std::pair<int, int>> longNumbers;  // (row, column), 0-based
    bool longNumberAt(int row, int column) const { return longNumbers.contains({row, column}); }
};

// The encodings a text file may be read in, as the dialog offers them.
inline const QStringList TextEncodings = {QStringLiteral("GB18030"), QStringLiteral("UTF-8"),
                                          QStringLiteral("UTF-16"), QStringLiteral("Big5"),
                                          QStringLiteral("Shift-JIS")};

// Files the dialog offers, for the file chooser.
inline const QString SourceFileFilter = QStringLiteral("成绩或名单文件 (*.xls *.xlsx *.ods *.csv *.txt)");

bool isTextFile(const QString &path);  // .csv or .txt

// The encoding a text file is most likely in: UTF-8 or UTF-16 by a
// byte-order mark, UTF-16 by its zero bytes, UTF-8 when the bytes are valid
// UTF-8, Big5 when GB18030 reads as stray characters but Big5 reads clean,
// else GB18030.
QString detectTextEncoding(const QByteArray &bytes);
// `bytes` as text in `encoding` (one of TextEncodings).
QString decodeText(const QByteArray &bytes, const QString &encoding);
// Empty when `bytes` read as clean text in `encoding`; else a warning for
// the teacher that names the encoding and what looks wrong.
QString textEncodingWarning(const QByteArray &bytes, const QString &encoding);
// The separator that splits the first lines most evenly into two or more
// fields: tab, comma or semicolon; comma when none does.
QChar detectSeparator(const QString &text);

// Loads `path` hidden in `app`'s Calc, reads its first sheet and closes it
// again; a text file is read in `encoding`, or the one it seems to be in
// when that is empty. Throws SpreadsheetError with a message for the teacher
// when the file is missing, empty, not a spreadsheet, protected by a
// password or unreadable.
SourceTable Read_Source_File(Application &app, const QString &path, const QString &encoding = {});

// What a table cell reads as, for a name or a number: trimmed, full-width
// letters, digits and spaces made plain.
QString plainText(const QString &cell);

}  // namespace quorvane::import
