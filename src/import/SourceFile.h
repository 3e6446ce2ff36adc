#pragma once
// Reading the school's file (a register export, a marking-system download)
// into plain text cells: spreadsheets through a hidden Calc load, text files
// through Calc's text import with the encoding and separator worked out first.

#include "Spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvane::import {

struct SourceTable {
    QString path;
    QList<QStringList> rows;  // the first sheet from A1 on, every cell as the text it reads as
    QString encoding;         // text files only: "UTF-8" or "GB18030"
    QChar separator;          // text files only: ',', '\t' or ';'
};

// Files the dialog offers, for the file chooser.
inline const QString SourceFileFilter = QStringLiteral("成绩或名单文件 (*.xls *.xlsx *.ods *.csv *.txt)");

bool isTextFile(const QString &path);  // .csv or .txt

// UTF-8 with or without a byte-order mark when the bytes are valid UTF-8, else GB18030.
QString detectTextEncoding(const QByteArray &bytes);
// The separator that splits the first lines most evenly into two or more
// fields: tab, comma or semicolon; comma when none does.
QChar detectSeparator(const QString &text);

// Loads `path` hidden in `app`'s Calc, reads its first sheet and closes it
// again. Throws SpreadsheetError with a message for the teacher when the file
// is missing, empty, not a spreadsheet, protected by a password or unreadable.
SourceTable Read_Source_File(Application &app, const QString &path);

// What a table cell reads as, for a name or a number: trimmed, full-width
// letters, digits and spaces made plain.
QString plainText(const QString &cell);

}  // namespace quorvane::import
