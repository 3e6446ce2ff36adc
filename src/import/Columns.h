#pragma once
// What the columns of a school's file mean: the header row, each column's
// target (学号, 姓名, 班级, a subject of the workbook, or nothing), the class
// a 班级 cell names, and what a mark cell says.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvane::import {

// A subject slot of the workbook that has a name.
struct Subject {
    int slot = 0;        // 1 … 12, column G … R
    QString name;
    double fullMark = 0;
    // A subject without a full mark (0, the settings' way of saying the
    // grade does not sit it) is not in use: it takes no marks.
    bool inUse() const { return fullMark > 0; }
};

enum class Field { Ignore, Number, Name, Class, Subject };

struct ColumnTarget {
    Field field = Field::Ignore;
    int slot = 0;  // for Field::Subject
    bool operator==(const ColumnTarget &) const = default;
};

// What a header cell names, by its exact text, then by the usual aliases
// (考号/准考证号 → 学号, 英语 ↔ 外语, 道法/道德与法治 ↔ 政治 …). 总分, 名次
// and the like are known names that map to Ignore, since the workbook
// computes them; so does a subject that is not in use. Nothing for a header
// we do not know.
std::optional<ColumnTarget> knownColumn(const QString &header, const QList<Subject> &subjects);

// The subject a header names, by its exact text or an alias, one in use
// before one that is not; nothing when it names none.
std::optional<Subject> subjectNamed(const QString &header, const QList<Subject> &subjects);

// The first of `rows` in which two or more cells are known column names
// (0-based), or 0 when no row is.
int Find_Header_Row(const QList<QStringList> &rows, const QList<Subject> &subjects);

// Whether `row` reads as a student rather than a header: a cell that looks
// like a 学号 (four or more digits), a cell that looks like a name (text
// with no digits) and no known column name.
bool Looks_Like_Student_Row(const QStringList &row, const QList<Subject> &subjects);

// One target per column of `header`; each of 学号, 姓名, 班级 and each subject
// goes to the first column that names it, later ones are ignored.
QList<ColumnTarget> Map_Columns(const QStringList &header, const QList<Subject> &subjects);

// The class a 班级 cell names: the last run of digits ("3", "03", "3班",
// "初二(3)班", "初二３班" → 3); nothing without digits.
std::optional<int> classNumberOf(const QString &cell);

// A 学号 as compared between the file and the workbook: full-width digits
// made plain, spaces dropped, leading zeros of an all-digit 学号 dropped
// ("0301" matches the number 301).
QString studentKey(const QString &cell);

// A name as compared between the file and the workbook: plain text without
// spaces ("张　三" is 张三).
QString nameKey(const QString &cell);

// A mark cell: a plain decimal number ("95", "87.5", "-3"), an absence
// (blank, 缺考, 缺, -, /), or neither: no exponent, hex or thousands separator.
struct Mark {
    enum Kind { Number, Absent, Invalid } kind = Absent;
    double value = 0;
};
Mark parseMark(const QString &cell);

}  // namespace quorvane::import
