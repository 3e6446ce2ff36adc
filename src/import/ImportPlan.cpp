// Working out an import: every row of the file is placed or listed.

#include "ImportPlan.h"

#include "Layout.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace quorvane::import {

namespace {

using layout::MaxStudents;
using layout::SubjectCount;

// Returns the index of the first column mapped to `field`, so if two columns carry the same field
// the leftmost one wins. Returns -1 when no column is mapped, which RowReader::cell turns into
// empty text.
int columnOf(const ImportChoices &choices, Field field)
{
    for (int c = 0; c < choices.columns.size(); ++c)
        if (choices.columns[c].field == field)
            return c;
    return -1;
}

// Uses up to ten significant digits with no trailing zeros. For example, 100 prints as "100" and
// 150.5 as "150.5".
QString fullMarkText(double v) { return QString::number(v, 'g', 10); }

// With both parts present the label is "学号 姓名"; otherwise it is whichever part is non-empty. For
// example, number "0301" with no name gives "0301", and the label is empty when both parts are.
QString who(const QString &number, const QString &name)
{
    if (!number.isEmpty() && !name.isEmpty())
        return QStringLiteral("%1 %2").arg(number, name);
    return number.isEmpty() ? name : number;
}

// The class of a row: from its 班级 cell, or the one the teacher chose.
struct RowClass {
    // Empty when the 班级 cell yields no class number, or, without a 班级 column, when the teacher
    // chose no class.
    std::optional<int> number;
    // Text of the 班级 cell, kept for messages. It is empty when the class came from the teacher's
    // choice.
    QString cell;
};

// Why a row's class cannot take students, or empty when it can.
QString classRefusal(const RowClass &rc, const WorkbookState &state)
{
    // A missing number is reported before the range and sheet checks, and the message tells a
    // blank cell apart from text that holds no class number.
    if (!rc.number)
        return rc.cell.isEmpty() ? QStringLiteral("没有班级")
                                 : QStringLiteral("班级“%1”里没有班号").arg(rc.cell);
    const int k = *rc.number;
    // The class must lie in 1…classCount. For example, class 7 with classCount 6 is refused here.
    if (k < 1 || k > state.classCount)
        return QStringLiteral("%1班超出工作簿的班级数 %2").arg(k).arg(state.classCount);
    // In range but absent from `classes`, which holds only the classes whose sheet exists.
    if (!state.classes.contains(k))
        return QStringLiteral("工作簿里没有工作表“%1”").arg(layout::classSheetName(k));
    return {};
}

// One row of the file as the mapped columns read it.
struct StudentRow {
    // Table index r becomes r + 1.
    int fileRow = 0;           // as the file numbers it
    QString number, name;      // plain text
    QString key;               // studentKey(number)
    RowClass rowClass;
    bool longNumber = false;   // the 学号 cell is a number too long to be exact
};

// The columns the teacher mapped, found once for every row.
class RowReader {
public:
    // Column indexes are looked up once here. Any of them may be -1 when the teacher mapped no
    // such column. The reader keeps references, so the table and choices must outlive it.
    RowReader(const SourceTable &table, const ImportChoices &choices)
        : table_(table), choices_(choices), numberColumn_(columnOf(choices, Field::Number)),
          nameColumn_(columnOf(choices, Field::Name)), classColumn_(columnOf(choices, Field::Class))
    {
    }
    bool hasClassColumn() const { return classColumn_ >= 0; }
    // Data starts just below the header. With NoHeader (-1) this gives 0, so every row is read as
    // a student.
    int firstRow() const { return std::max(0, choices_.headerRow + 1); }
    int rowCount() const { return int(table_.rows.size()); }
    // A row with no cells, or only cells whose plain text is empty, is blank; callers skip it
    // without any finding.
    bool blank(int r) const
    {
        const QStringList &row = table_.rows[r];
        return std::all_of(row.begin(), row.end(), [](const QString &c) { return plainText(c).isEmpty(); });
    }
    // QStringList::value gives an empty string past the row's end, so a short row reads as empty
    // in its missing columns.
    QString cell(int r, int column) const { return column < 0 ? QString() : plainText(table_.rows[r].value(column)); }
    qsizetype columnCount(int r) const { return table_.rows[r].size(); }
    StudentRow read(int r) const
    {
        StudentRow s;
        s.fileRow = r + 1;
        s.number = cell(r, numberColumn_);
        s.name = cell(r, nameColumn_);
        s.key = studentKey(s.number);
        // Checked only when a 学号 column is mapped; the table records which cells held over-long
        // numbers.
        s.longNumber = numberColumn_ >= 0 && table_.longNumberAt(r, numberColumn_);
        // Without a 班级 column every row takes the teacher's chosenClass; 0 or less leaves the
        // class unknown, and the cell text stays empty.
        if (classColumn_ < 0) {
            s.rowClass = {choices_.chosenClass > 0 ? std::optional<int>(choices_.chosenClass) : std::nullopt, {}};
        } else {
            const QString c = cell(r, classColumn_);
            // With a 班级 column, the number comes from the cell text, and the text itself is kept
            // for messages.
            s.rowClass = {classNumberOf(c), c};
        }
        return s;
    }

private:
    const SourceTable &table_;
    const ImportChoices &choices_;
    int numberColumn_, nameColumn_, classColumn_;
};

// Why a row is not imported at all (no one in it, or a 学号 that lost its
// digits in the file), or empty.
QString rowRefusal(const StudentRow &s)
{
    // Checked first: a row with neither 学号 nor 姓名 names no one, whatever its other cells hold.
    if (s.number.isEmpty() && s.name.isEmpty())
        return QStringLiteral("没有学号也没有姓名");
    // Refused even when the name is filled in, because the 学号 could match the wrong student.
    if (s.longNumber)
        return QStringLiteral("学号在文件里存成了超过 15 位的数字，末几位已经不准确（显示为 %1）；"
                              "请在原表里把学号列设为文本后重新导出")
            .arg(s.number);
    return {};
}

// Each non-blank row past the header is either refused, listed as a duplicate, or appended to its
// class in file order. After that, any class over MaxStudents is dropped whole. The maps are keyed
// by class number, so plan.classes comes out in ascending class order.
ImportPlan rosterPlan(const SourceTable &table, const ImportChoices &choices, const WorkbookState &state)
{
    ImportPlan plan;
    plan.kind = ImportKind::Roster;
    const RowReader reader(table, choices);
    QMap<int, ClassPlan> classes;
    // Kept parallel to each class's numbers and names, so the n-th student of a class can be
    // traced back to its file row.
    QMap<int, QList<int>> fileRowsOfClass;
    QHash<QString, int> rowOfNumber;
    for (int r = reader.firstRow(); r < reader.rowCount(); ++r) {
        if (reader.blank(r))
            continue;
        const StudentRow s = reader.read(r);
        // 0 stands for an unknown class in findings.
        const int classNumber = s.rowClass.number.value_or(0);
        if (const QString refusal = rowRefusal(s); !refusal.isEmpty()) {
            // A long-number refusal is prefixed with the row's name, or "这一行" when it has none;
            // the empty-row refusal is used as it stands.
            plan.findings << Finding{Finding::Problem, s.fileRow, classNumber,
                                     s.longNumber ? QStringLiteral("%1：%2，这一行不导入")
                                                        .arg(s.name.isEmpty() ? QStringLiteral("这一行") : s.name, refusal)
                                                  : refusal};
            continue;
        }
        // A row that passes rowRefusal is still refused when its class is unknown, out of range or
        // has no sheet.
        if (const QString refusal = classRefusal(s.rowClass, state); !refusal.isEmpty()) {
            plan.findings << Finding{Finding::Problem, s.fileRow, classNumber,
                                     QStringLiteral("%1：%2，不导入").arg(who(s.number, s.name), refusal)};
            continue;
        }
        // Duplicates are detected by key across all classes, so the same 学号 in two classes also
        // counts. Rows without a 学号 never count as duplicates. For example, if rows 5 and 9 share
        // a 学号, row 9 is listed with a reference to row 5.
        if (!s.key.isEmpty()) {
            if (rowOfNumber.contains(s.key)) {
                plan.findings << Finding{Finding::Duplicate, s.fileRow, classNumber,
                                         QStringLiteral("学号“%1”（%2）与第 %3 行重复，这一行不导入")
                                             .arg(s.number, s.name)
                                             .arg(rowOfNumber.value(s.key))};
                continue;
            }
            // Only the first row of each 学号 is recorded, so every later repeat cites that first
            // row.
            rowOfNumber.insert(s.key, s.fileRow);
        }
        // operator[] creates the class entry on its first accepted row.
        ClassPlan &cp = classes[classNumber];
        cp.classNumber = classNumber;
        cp.numbers << s.number;
        cp.names << s.name;
        fileRowsOfClass[classNumber] << s.fileRow;
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        ClassPlan &cp = it.value();
        cp.students = int(cp.names.size());
        // Over MaxStudents the whole class is listed and left out. The finding points at the first
        // row beyond the limit: with a limit of 72, that is the class's 73rd accepted row.
        if (cp.students > MaxStudents) {
            plan.findings << Finding{Finding::Problem, fileRowsOfClass[cp.classNumber][MaxStudents], cp.classNumber,
                                     QStringLiteral("%1班有 %2 名学生，超过 %3 人，这个班不导入")
                                         .arg(cp.classNumber)
                                         .arg(cp.students)
                                         .arg(MaxStudents)};
            continue;
        }
        // The caller uses `occupied` to ask before replacing a sheet that already holds students.
        cp.occupied = state.classes.value(cp.classNumber).hasStudents();
        plan.classes << cp;
    }
    return plan;
}

// A student row of a class sheet.
struct Seat {
    int classNumber = 0;
    int row = 0;  // 0-based student row
    // Unique while row stays below 1000; for example, class 2, row 5 gives 2005.
    qint64 id() const { return qint64(classNumber) * 1000 + row; }
};

// Where each student of the workbook sits: by 学号 across the classes, by
// name within a class.
class StudentIndex {
public:
    // Scans MaxStudents rows of every class; value() yields empty text past a short list. The
    // first seat holding a 学号 wins, so a 学号 repeated in the workbook resolves to its lowest class
    // and row. Names are grouped per class with all their rows, so same-name students can be
    // counted.
    explicit StudentIndex(const WorkbookState &state) : state_(state)
    {
        for (auto it = state.classes.begin(); it != state.classes.end(); ++it) {
            for (int i = 0; i < MaxStudents; ++i) {
                const QString key = studentKey(it->numbers.value(i));
                if (!key.isEmpty() && !byNumber_.contains(key))
                    byNumber_.insert(key, {it.key(), i});
                const QString name = nameKey(it->names.value(i));
                if (!name.isEmpty())
                    byName_[it.key()][name] << i;
            }
        }
    }
    std::optional<Seat> byNumber(const QString &key) const
    {
        return byNumber_.contains(key) ? std::optional<Seat>(byNumber_.value(key)) : std::nullopt;
    }
    // Returns every row of the class whose name has the same nameKey; the list is empty when there
    // is none.
    QList<int> byName(int classNumber, const QString &name) const
    {
        return byName_.value(classNumber).value(nameKey(name));
    }
    QString number(const Seat &s) const { return plainText(state_.classes[s.classNumber].numbers.value(s.row)); }
    QString name(const Seat &s) const { return plainText(state_.classes[s.classNumber].names.value(s.row)); }

private:
    // A reference: the workbook state must outlive the index.
    const WorkbookState &state_;
    QHash<QString, Seat> byNumber_;
    QMap<int, QHash<QString, QList<int>>> byName_;
};

// The student a row names, or why none. A student found by 学号 whose 姓名
// or 班级 the row contradicts, or by 姓名 whose 学号 it contradicts, is a
// mismatch: kept apart, and written only when the teacher says so.
struct Match {
    std::optional<Seat> seat;
    QString why;                  // no seat: why not
    // Set together with a seat when the row contradicts the student it was matched to.
    std::optional<Finding::Kind> mismatch;
    QString mismatchDetail;
};

// Tries the 学号 first and then the 姓名 within the row's class. A 学号 hit returns at once, even with a
// mismatch, so names are consulted only when the 学号 is empty or not in the workbook.
Match findStudent(const StudentRow &s, const StudentIndex &index, const WorkbookState &state, bool classColumn)
{
    Match m;
    if (const QString refusal = rowRefusal(s); !refusal.isEmpty()) {
        m.why = refusal;
        return m;
    }
    const RowClass &rc = s.rowClass;
    if (!s.key.isEmpty()) {
        if (const std::optional<Seat> seat = index.byNumber(s.key)) {
            m.seat = seat;
            const QString name = index.name(*seat);
            QStringList differences;
            // Names are compared only when both sides have one, through nameKey, so differences
            // that nameKey removes do not count.
            if (!s.name.isEmpty() && !name.isEmpty() && nameKey(s.name) != nameKey(name))
                differences << QStringLiteral("在工作簿里是 %1，文件里是 %2").arg(name, s.name);
            // The class is compared only with a 班级 column. A class chosen by the teacher is not
            // held against a found 学号.
            if (classColumn && rc.number && *rc.number != seat->classNumber)
                differences << QStringLiteral("在工作簿里在 %1，文件里是 %2")
                                   .arg(layout::classSheetName(seat->classNumber), rc.cell);
            if (!differences.isEmpty()) {
                m.mismatch = Finding::NumberMismatch;
                m.mismatchDetail = QStringLiteral("学号 %1 %2").arg(s.number, differences.join(QStringLiteral("，")));
            }
            return m;
        }
    }
    // A name search needs a class whose sheet exists, because names are indexed per class.
    if (!s.name.isEmpty() && rc.number && state.classes.contains(*rc.number)) {
        const QList<int> rows = index.byName(*rc.number, s.name);
        // Exactly one same-name student is required; zero or several give a reason instead of a
        // seat.
        if (rows.size() == 1) {
            m.seat = Seat{*rc.number, rows.first()};
            const QString number = index.number(*m.seat);
            // A row whose own 学号 could be found would have returned above. A workbook student with
            // no 学号 is matched by name without a mismatch.
            if (!s.key.isEmpty() && !studentKey(number).isEmpty()) {  // the 学号 is not the workbook's: it differs
                m.mismatch = Finding::NameMismatch;
                m.mismatchDetail = QStringLiteral("%1 的 %2 在工作簿里的学号是 %3，文件里是 %4")
                                       .arg(layout::classSheetName(*rc.number), s.name, number, s.number);
            }
        } else {
            m.why = rows.isEmpty() ? QStringLiteral("%1班没有这个学生").arg(*rc.number)
                                   : QStringLiteral("%1班有 %2 个同名学生").arg(*rc.number).arg(rows.size());
        }
    } else if (!s.name.isEmpty() && !rc.number) {
        // A name without any class number cannot be searched for.
        m.why = QStringLiteral("不知道是哪个班的");
    } else if (!s.name.isEmpty()) {
        // The class number is known but has no entry in `classes`; classRefusal says whether it is
        // out of range or its sheet is missing.
        m.why = classRefusal(rc, state);
    }
    // What is left is a row with only a 学号, or one whose 学号 and name both fail; both are reported
    // as an unknown 学号.
    if (!m.seat && m.why.isEmpty())
        m.why = QStringLiteral("工作簿里没有这个学号");
    return m;
}

// The marks of one file, placed student by student.
class MarksPlanner {
public:
    // Pairs each column mapped to a subject with the in-use workbook subject of the same slot. A
    // column mapped to an unused subject gets no pair, so its cells are never read.
    MarksPlanner(const SourceTable &table, const ImportChoices &choices, const WorkbookState &state)
        : reader_(table, choices), choices_(choices), state_(state), index_(state)
    {
        for (int c = 0; c < choices.columns.size(); ++c)
            if (choices.columns[c].field == Field::Subject)
                for (const Subject &s : state.subjects)
                    if (s.slot == choices.columns[c].slot && s.inUse())
                        subjectColumns_ << std::pair{c, s};
    }

    // Call once: it accumulates into plan_ and the duplicate maps.
    ImportPlan plan()
    {
        plan_.kind = ImportKind::Marks;
        // Header findings carry the header's file row, so after sorting they come ahead of the
        // data rows' findings.
        noteSubjectsWithoutFullMark();
        for (int r = reader_.firstRow(); r < reader_.rowCount(); ++r) {
            if (reader_.blank(r))
                continue;
            const StudentRow s = reader_.read(r);
            // Refused before matching, so a 学号 whose last digits were lost cannot match some other
            // student.
            if (s.longNumber) {
                addFinding(Finding::Problem, s.fileRow, s.rowClass.number.value_or(0),
                           QStringLiteral("%1：%2，这一行不导入")
                               .arg(s.name.isEmpty() ? QStringLiteral("这一行") : s.name, rowRefusal(s)));
                continue;
            }
            const Match match = findStudent(s, index_, state_, reader_.hasClassColumn());
            if (!match.seat) {
                addFinding(Finding::Unmatched, s.fileRow, s.rowClass.number.value_or(0),
                           QStringLiteral("%1：%2，这一行不导入").arg(who(s.number, s.name), match.why));
                continue;
            }
            // Duplicates are checked before mismatches. A row is remembered only when it will be
            // written, so a refused mismatch does not block a later row for the same student.
            if (!checkRow(s, *match.seat) || !takeMismatch(s, match))
                continue;
            remember(s, *match.seat);
            parseMarks(r, *match.seat);
        }
        for (auto it = classes_.begin(); it != classes_.end(); ++it) {
            // A class reached only through cells that were all refused has nothing to write, and
            // is dropped.
            if (it->markCells + it->absences == 0)
                continue;
            // Counts distinct seats given at least one mark or absence.
            it->students = int(studentsWritten_.value(it.key()).size());
            plan_.classes << it.value();
        }
        return plan_;
    }

private:
    void addFinding(Finding::Kind kind, int fileRow, int classNumber, const QString &detail, bool imported = false)
    {
        plan_.findings << Finding{kind, fileRow, classNumber, detail, imported};
    }

    // A header column naming a subject the workbook does not use: said once
    // for the column, since every mark in it would be out of range.
    void noteSubjectsWithoutFullMark()
    {
        // There is nothing to read without a header row, or when headerRow lies past the table.
        if (choices_.headerRow < 0 || choices_.headerRow >= reader_.rowCount())
            return;
        const int columns = int(reader_.columnCount(choices_.headerRow));
        for (int c = 0; c < columns; ++c) {
            // Only columns left unmapped or mapped to Ignore are examined; a column beyond
            // choices.columns counts as unmapped.
            if (c < choices_.columns.size() && choices_.columns[c].field != Field::Ignore)
                continue;
            const QString header = reader_.cell(choices_.headerRow, c);
            const std::optional<Subject> s = subjectNamed(header, state_.subjects);
            // Skips headers that name no subject and those naming a subject in use.
            if (!s || s->inUse())
                continue;
            // Each name is listed once, while a finding is still added for every such column.
            if (!plan_.subjectsWithoutFullMark.contains(s->name))
                plan_.subjectsWithoutFullMark << s->name;
            // When the header is the subject's name itself, the message names only the subject;
            // otherwise it quotes the header too.
            const QString subject = nameKey(header) == nameKey(s->name)
                                        ? QStringLiteral("科目“%1”").arg(s->name)
                                        : QStringLiteral("“%1”这一列是科目“%2”，它").arg(header, s->name);
            addFinding(Finding::Problem, choices_.headerRow + 1, 0,
                       QStringLiteral("%1在“设置”里没有单科总分（总分为 0 的科目不考），这一列的成绩不导入").arg(subject));
        }
    }

    // A second row for a student already given marks is listed, not written.
    bool checkRow(const StudentRow &s, const Seat &seat)
    {
        // Finds the earlier row by 学号 when that 学号 was recorded, otherwise by seat, so a row
        // matched by name to an already-filled seat is caught too. A value of 0 means there is
        // none, since file rows start at 1.
        const int earlier = !s.key.isEmpty() && fileRowOfKey_.contains(s.key) ? fileRowOfKey_.value(s.key)
                                                                              : fileRowOfSeat_.value(seat.id(), 0);
        if (!earlier)
            return true;
        addFinding(Finding::Duplicate, s.fileRow, seat.classNumber,
                   QStringLiteral("%1：与第 %2 行是同一个学生，这一行不导入").arg(who(s.number, s.name)).arg(earlier));
        return false;
    }

    // Called only after checkRow and takeMismatch have let the row through.
    void remember(const StudentRow &s, const Seat &seat)
    {
        if (!s.key.isEmpty())
            fileRowOfKey_.insert(s.key, s.fileRow);
        fileRowOfSeat_.insert(seat.id(), s.fileRow);
    }

    // A mismatched row is listed; it goes on only when the teacher chose to take such rows.
    bool takeMismatch(const StudentRow &s, const Match &match)
    {
        if (!match.mismatch)
            return true;
        // Each kind of mismatch has its own switch, and the finding records whether the row is
        // written.
        const bool take = *match.mismatch == Finding::NumberMismatch ? choices_.takeByNumber : choices_.takeByName;
        const QString what = *match.mismatch == Finding::NumberMismatch ? QStringLiteral("按学号导入给 %1")
                                                                        : QStringLiteral("按姓名导入给 %1");
        // Names the workbook student the row was matched to, not the one the file gives.
        const QString student = who(index_.number(*match.seat), index_.name(*match.seat));
        addFinding(*match.mismatch, s.fileRow, match.seat->classNumber,
                   match.mismatchDetail + (take ? QStringLiteral("；%1").arg(what.arg(student))
                                                : QStringLiteral("；这一行不导入")),
                   take);
        return take;
    }

    // Each subject cell of the row into the student's marks: a number within
    // the full mark, or an absence; anything else is listed and left as it was.
    void parseMarks(int r, const Seat &seat)
    {
        const int k = seat.classNumber;
        ClassPlan &cp = classes_[k];
        // A class's first written row copies its current marks, so cells the file does not touch
        // keep their values when the whole range is written back.
        if (cp.marks.isEmpty()) {
            cp.classNumber = k;
            cp.marks = state_.classes[k].marks;
        }
        const QString student = who(index_.number(seat), index_.name(seat));
        for (const auto &[column, subject] : subjectColumns_) {
            const QString cell = reader_.cell(r, column);
            const Mark mark = parseMark(cell);
            // Slots are 1-based, hence the -1 into the row's cells.
            QVariant &target = cp.marks[seat.row][subject.slot - 1];
            if (mark.kind == Mark::Absent) {
                target = QVariant();
                ++cp.absences;
            } else if (mark.kind == Mark::Number && mark.value >= 0 && mark.value <= subject.fullMark) {
                target = mark.value;
                ++cp.markCells;
            } else {
                // Mark::Invalid is reported as not a mark; every other kind reaching here gets the
                // range message.
                const QString reason = mark.kind == Mark::Invalid
                                           ? QStringLiteral("不是分数")
                                           : QStringLiteral("不在 0～%1 之间").arg(fullMarkText(subject.fullMark));
                addFinding(Finding::Problem, r + 1, k,
                           QStringLiteral("%1 的%2“%3”%4，这一格不导入").arg(student, subject.name, cell, reason));
                continue;
            }
            // Reached only for cells that were written, so a student whose every cell was refused
            // does not count.
            studentsWritten_[k].insert(seat.row);
        }
    }

    const RowReader reader_;
    const ImportChoices &choices_;
    const WorkbookState &state_;
    const StudentIndex index_;
    QList<std::pair<int, Subject>> subjectColumns_;  // file column, subject
    ImportPlan plan_;
    // Keyed by class number, so plan_.classes comes out in ascending class order.
    QMap<int, ClassPlan> classes_;
    QHash<QString, int> fileRowOfKey_;       // 学号 → first file row
    QHash<qint64, int> fileRowOfSeat_;       // seat → first file row
    QMap<int, QSet<int>> studentsWritten_;   // class → rows given a mark or an absence
};

// The formula guard runs before quoting, so the added apostrophe ends up inside the quotes.
QString csvField(QString text)
{
    // A field that a spreadsheet would take for a formula is kept as text.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()))
        text.prepend(u'\'');
    // Standard CSV quoting: for example, a,"b" becomes "a,""b""".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

}  // namespace

// Only 学号 and 姓名 cells count; marks alone do not make a sheet occupied.
bool ClassRoster::hasStudents() const
{
    auto filled = [](const QStringList &list) {
        return std::any_of(list.begin(), list.end(), [](const QString &s) { return !plainText(s).isEmpty(); });
    };
    return filled(numbers) || filled(names);
}

// Sums the per-class counts. Classes dropped during planning are not in the list and add nothing.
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

int ImportPlan::absences() const
{
    int n = 0;
    for (const ClassPlan &c : classes)
        n += c.absences;
    return n;
}

// Counts every finding except the mismatches the teacher chose to take.
int ImportPlan::findingsLeftOut() const
{
    return int(std::count_if(findings.begin(), findings.end(), [](const Finding &f) { return !f.imported; }));
}

int ImportPlan::count(Finding::Kind kind) const
{
    return int(std::count_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.kind == kind; }));
}

// Only roster plans set `occupied`, so for a marks plan this list is empty.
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
                                                         : MarksPlanner(table, choices, state).plan();
    // The sort is stable, so findings of one row keep the order they were added in. Class-overflow
    // findings, added after the row loop, move to their row's place.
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
    case Finding::NumberMismatch: return QStringLiteral("姓名或班级不符");
    case Finding::NameMismatch: return QStringLiteral("学号不符");
    }
    // Reached only for a value outside the enum.
    return {};
}

// Writes two tables separated by an empty line: a per-class summary, with the marks columns only
// for a marks plan, then one line per finding.
QByteArray Findings_Csv(const ImportPlan &plan)
{
    QStringList lines;
    const bool roster = plan.kind == ImportKind::Roster;
    lines << (roster ? QStringLiteral("班级,学生数") : QStringLiteral("班级,学生数,成绩数,缺考数"));
    for (const ClassPlan &c : plan.classes)
        lines << (roster ? QStringLiteral("%1,%2").arg(layout::classSheetName(c.classNumber)).arg(c.students)
                         : QStringLiteral("%1,%2,%3,%4")
                               .arg(layout::classSheetName(c.classNumber))
                               .arg(c.students)
                               .arg(c.markCells)
                               .arg(c.absences));
    lines << QString();
    lines << QStringLiteral("类别,文件行号,班级,说明");
    for (const Finding &f : plan.findings)
        lines << QStringLiteral("%1,%2,%3,%4")
                     .arg(findingKindText(f.kind))
                     .arg(f.fileRow)
                     .arg(f.classNumber > 0 ? layout::classSheetName(f.classNumber) : QString(), csvField(f.detail));
    // Lines are joined with CRLF, a final CRLF ends the text, and the byte-order mark comes first.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

}  // namespace quorvane::import
