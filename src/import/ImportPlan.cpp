// Working out an import: every row of the file is placed or listed.

#include "ImportPlan.h"

#include "Layout.h"

#include <QHash>
#include <algorithm>

namespace quorvane::import {

namespace {

using layout::MaxStudents;
using layout::SubjectCount;

QString cellAt(const QStringList &row, int column) { return column < row.size() ? row[column] : QString(); }

bool blankRow(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &c) { return plainText(c).isEmpty(); });
}

int columnOf(const ImportChoices &choices, Field field)
{
    for (int c = 0; c < choices.columns.size(); ++c)
        if (choices.columns[c].field == field)
            return c;
    return -1;
}

QString fullMarkText(double v) { return QString::number(v, 'g', 10); }

QString who(const QString &number, const QString &name)
{
    if (!number.isEmpty() && !name.isEmpty())
        return QStringLiteral("%1 %2").arg(number, name);
    return number.isEmpty() ? name : number;
}

// The class of a row: from its 班级 cell, or the one the teacher chose.
struct RowClass {
    std::optional<int> number;
    QString cell;
};
RowClass classOfRow(const QStringList &row, int classColumn, int chosenClass)
{
    if (classColumn < 0)
        return {chosenClass > 0 ? std::optional<int>(chosenClass) : std::nullopt, QString()};
    const QString cell = plainText(cellAt(row, classColumn));
    return {classNumberOf(cell), cell};
}

// Why a row's class cannot take students, or empty when it can.
QString classRefusal(const RowClass &rc, const WorkbookState &state)
{
    if (!rc.number)
        return rc.cell.isEmpty() ? QStringLiteral("没有班级")
                                 : QStringLiteral("班级“%1”里没有班号").arg(rc.cell);
    const int k = *rc.number;
    if (k < 1 || k > state.classCount)
        return QStringLiteral("%1班超出工作簿的班级数 %2").arg(k).arg(state.classCount);
    if (!state.classes.contains(k))
        return QStringLiteral("工作簿里没有工作表“%1”").arg(layout::classSheetName(k));
    return {};
}

ImportPlan rosterPlan(const SourceTable &table, const ImportChoices &choices, const WorkbookState &state)
{
    ImportPlan plan;
    plan.kind = ImportKind::Roster;
    const int numberColumn = columnOf(choices, Field::Number);
    const int nameColumn = columnOf(choices, Field::Name);
    const int classColumn = columnOf(choices, Field::Class);
    QMap<int, ClassPlan> classes;
    QMap<int, QList<int>> fileRowsOfClass;
    QHash<QString, int> rowOfNumber;
    for (int r = choices.headerRow + 1; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        const int fileRow = r + 1;
        if (blankRow(row))
            continue;
        const QString number = numberColumn < 0 ? QString() : plainText(cellAt(row, numberColumn));
        const QString name = nameColumn < 0 ? QString() : plainText(cellAt(row, nameColumn));
        const RowClass rc = classOfRow(row, classColumn, choices.chosenClass);
        if (number.isEmpty() && name.isEmpty()) {
            plan.findings << Finding{Finding::Problem, fileRow, rc.number.value_or(0),
                                     QStringLiteral("没有学号也没有姓名")};
            continue;
        }
        if (const QString refusal = classRefusal(rc, state); !refusal.isEmpty()) {
            plan.findings << Finding{Finding::Problem, fileRow, rc.number.value_or(0),
                                     QStringLiteral("%1：%2，不导入").arg(who(number, name), refusal)};
            continue;
        }
        const int k = *rc.number;
        const QString key = studentKey(number);
        if (!key.isEmpty()) {
            if (rowOfNumber.contains(key)) {
                plan.findings << Finding{Finding::Duplicate, fileRow, k,
                                         QStringLiteral("学号“%1”（%2）与第 %3 行重复，这一行不导入")
                                             .arg(number, name)
                                             .arg(rowOfNumber.value(key))};
                continue;
            }
            rowOfNumber.insert(key, fileRow);
        }
        ClassPlan &cp = classes[k];
        cp.classNumber = k;
        cp.numbers << number;
        cp.names << name;
        fileRowsOfClass[k] << fileRow;
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        ClassPlan &cp = it.value();
        cp.students = int(cp.names.size());
        if (cp.students > MaxStudents) {
            plan.findings << Finding{Finding::Problem, fileRowsOfClass[cp.classNumber][MaxStudents], cp.classNumber,
                                     QStringLiteral("%1班有 %2 名学生，超过 %3 人，这个班不导入")
                                         .arg(cp.classNumber)
                                         .arg(cp.students)
                                         .arg(MaxStudents)};
            continue;
        }
        cp.occupied = state.classes.value(cp.classNumber).hasStudents();
        plan.classes << cp;
    }
    return plan;
}

ImportPlan marksPlan(const SourceTable &table, const ImportChoices &choices, const WorkbookState &state)
{
    ImportPlan plan;
    plan.kind = ImportKind::Marks;
    const int numberColumn = columnOf(choices, Field::Number);
    const int nameColumn = columnOf(choices, Field::Name);
    const int classColumn = columnOf(choices, Field::Class);
    QList<std::pair<int, Subject>> subjectColumns;  // file column, subject
    for (int c = 0; c < choices.columns.size(); ++c)
        if (choices.columns[c].field == Field::Subject)
            for (const Subject &s : state.subjects)
                if (s.slot == choices.columns[c].slot)
                    subjectColumns << std::pair{c, s};

    // Where each student of the workbook sits: by 学号 across the classes, by name within a class.
    struct Seat {
        int classNumber;
        int row;  // 0-based student row
    };
    QHash<QString, Seat> byNumber;
    QMap<int, QHash<QString, QList<int>>> byName;
    for (auto it = state.classes.begin(); it != state.classes.end(); ++it) {
        for (int i = 0; i < MaxStudents; ++i) {
            const QString key = studentKey(it->numbers.value(i));
            if (!key.isEmpty() && !byNumber.contains(key))
                byNumber.insert(key, {it.key(), i});
            const QString name = plainText(it->names.value(i));
            if (!name.isEmpty())
                byName[it.key()][name] << i;
        }
    }

    QMap<int, ClassPlan> classes;
    QHash<QString, int> fileRowOfKey;     // 学号 → first file row
    QHash<qint64, int> fileRowOfSeat;     // seat → first file row
    QMap<int, QSet<int>> studentsWritten; // class → rows given a mark
    for (int r = choices.headerRow + 1; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        const int fileRow = r + 1;
        if (blankRow(row))
            continue;
        const QString number = numberColumn < 0 ? QString() : plainText(cellAt(row, numberColumn));
        const QString name = nameColumn < 0 ? QString() : plainText(cellAt(row, nameColumn));
        const QString key = studentKey(number);
        const RowClass rc = classOfRow(row, classColumn, choices.chosenClass);

        std::optional<Seat> seat;
        QString why;
        if (!key.isEmpty() && byNumber.contains(key)) {
            seat = byNumber.value(key);
        } else if (!name.isEmpty() && rc.number && state.classes.contains(*rc.number)) {
            const QList<int> rows = byName.value(*rc.number).value(name);
            if (rows.size() == 1)
                seat = Seat{*rc.number, rows.first()};
            else
                why = rows.isEmpty() ? QStringLiteral("%1班没有这个学生").arg(*rc.number)
                                     : QStringLiteral("%1班有 %2 个同名学生").arg(*rc.number).arg(rows.size());
        } else if (number.isEmpty() && name.isEmpty()) {
            why = QStringLiteral("没有学号也没有姓名");
        } else if (!name.isEmpty() && !rc.number) {
            why = QStringLiteral("不知道是哪个班的");
        } else if (!name.isEmpty()) {
            why = classRefusal(rc, state);
        }
        if (!seat) {
            if (why.isEmpty())
                why = QStringLiteral("工作簿里没有这个学号");
            plan.findings << Finding{Finding::Unmatched, fileRow, rc.number.value_or(0),
                                     QStringLiteral("%1：%2，这一行不导入").arg(who(number, name), why)};
            continue;
        }
        const int k = seat->classNumber;
        const qint64 seatId = qint64(k) * 1000 + seat->row;
        const int earlier = !key.isEmpty() && fileRowOfKey.contains(key) ? fileRowOfKey.value(key)
                                                                         : fileRowOfSeat.value(seatId, 0);
        if (earlier) {
            plan.findings << Finding{Finding::Duplicate, fileRow, k,
                                     QStringLiteral("%1：与第 %2 行是同一个学生，这一行不导入")
                                         .arg(who(number, name))
                                         .arg(earlier)};
            continue;
        }
        if (!key.isEmpty())
            fileRowOfKey.insert(key, fileRow);
        fileRowOfSeat.insert(seatId, fileRow);

        const ClassRoster &roster = state.classes[k];
        const QString student = who(roster.numbers.value(seat->row), roster.names.value(seat->row));
        ClassPlan &cp = classes[k];
        if (cp.marks.isEmpty()) {
            cp.classNumber = k;
            cp.marks = roster.marks;
        }
        for (const auto &[column, subject] : subjectColumns) {
            const QString cell = plainText(cellAt(row, column));
            const Mark mark = parseMark(cell);
            QVariant &target = cp.marks[seat->row][subject.slot - 1];
            if (mark.kind == Mark::Absent) {
                target = QVariant();
            } else if (mark.kind == Mark::Number && mark.value >= 0 && mark.value <= subject.fullMark) {
                target = mark.value;
            } else {
                const QString reason =
                    mark.kind == Mark::Invalid
                        ? QStringLiteral("不是分数")
                        : QStringLiteral("不在 0～%1 之间").arg(fullMarkText(subject.fullMark));
                plan.findings << Finding{Finding::Problem, fileRow, k,
                                         QStringLiteral("%1 的%2“%3”%4，这一格不导入")
                                             .arg(student, subject.name, cell, reason)};
                continue;
            }
            ++cp.markCells;
            studentsWritten[k].insert(seat->row);
        }
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->markCells == 0)
            continue;
        it->students = int(studentsWritten.value(it.key()).size());
        plan.classes << it.value();
    }
    return plan;
}

QString csvField(QString text)
{
    // A field that a spreadsheet would take for a formula is kept as text.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

}  // namespace

bool ClassRoster::hasStudents() const
{
    auto filled = [](const QStringList &list) {
        return std::any_of(list.begin(), list.end(), [](const QString &s) { return !plainText(s).isEmpty(); });
    };
    return filled(numbers) || filled(names);
}

int ImportPlan::students() const
{
    int n = 0;
    for (const ClassPlan &c : classes)
        n += c.students;
    return n;
}

int ImportPlan::markCells() const
{
    int n = 0;
    for (const ClassPlan &c : classes)
        n += c.markCells;
    return n;
}

QList<int> ImportPlan::occupiedClasses() const
{
    QList<int> out;
    for (const ClassPlan &c : classes)
        if (c.occupied)
            out << c.classNumber;
    return out;
}

ImportPlan Make_Import_Plan(const SourceTable &table, const ImportChoices &choices, const WorkbookState &state)
{
    ImportPlan plan = choices.kind == ImportKind::Roster ? rosterPlan(table, choices, state)
                                                         : marksPlan(table, choices, state);
    std::stable_sort(plan.findings.begin(), plan.findings.end(),
                     [](const Finding &a, const Finding &b) { return a.fileRow < b.fileRow; });
    return plan;
}

QString findingKindText(Finding::Kind kind)
{
    switch (kind) {
    case Finding::Unmatched: return QStringLiteral("找不到学生");
    case Finding::Duplicate: return QStringLiteral("重复");
    case Finding::Problem: return QStringLiteral("有问题");
    }
    return {};
}

QByteArray Findings_Csv(const ImportPlan &plan)
{
    QStringList lines;
    const bool roster = plan.kind == ImportKind::Roster;
    lines << (roster ? QStringLiteral("班级,学生数") : QStringLiteral("班级,学生数,成绩数"));
    for (const ClassPlan &c : plan.classes)
        lines << (roster ? QStringLiteral("%1,%2").arg(layout::classSheetName(c.classNumber)).arg(c.students)
                         : QStringLiteral("%1,%2,%3")
                               .arg(layout::classSheetName(c.classNumber))
                               .arg(c.students)
                               .arg(c.markCells));
    lines << QString();
    lines << QStringLiteral("类别,文件行号,班级,说明");
    for (const Finding &f : plan.findings)
        lines << QStringLiteral("%1,%2,%3,%4")
                     .arg(findingKindText(f.kind))
                     .arg(f.fileRow)
                     .arg(f.classNumber > 0 ? layout::classSheetName(f.classNumber) : QString(), csvField(f.detail));
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

}  // namespace quorvane::import
