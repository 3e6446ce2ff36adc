/*
 * Reads a workbook's settings block and class sheets into a SlipSet for score slips and parent
 * messages. Read_Slips takes the school, grade, exam and subjects in use from 主界面 A22:H41 and
 * checks the class count. For each class sheet that exists, it builds a ClassSlips with
 * slipsOfClass, which keeps students with at least one mark and works out averages and bests.
 * compareWith can then match every student against an archived exam and fill in the progress text
 * from grade ranks.
 */
#include "SlipData.h"

#include "ClassCount.h"
#include "Layout.h"
#include "Progress.h"

#include <cmath>

namespace quorvane::slips {

using namespace layout;
using history::StudentResult;

namespace {

// 主界面 A22:H41 as read: the settings block.
QVariant settingAt(const CellTable &block, int row, int column)
{
    // Turns sheet coordinates into block indexes: row 22, column A becomes 0, 0; anything outside
    // the block yields an empty QVariant.
    return block.value(row - 22).value(column - 1);
}

}  // namespace

const ClassSlips *SlipSet::classSlips(int classNumber) const
{
    for (const ClassSlips &c : classes)
        if (c.classNumber == classNumber)
            return &c;
    return nullptr;
}

QString numberText(std::optional<double> value)
{
    if (!value)
        return {};
    // Rounds to one decimal and drops it for whole numbers: 92.46 gives "92.5", and 87.96 rounds
    // to 88.0, giving "88".
    const double rounded = std::round(*value * 10) / 10;
    return QString::number(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

QString markText(const QVariant &mark)
{
    const auto n = history::numberIn(mark);
    // A mark that holds no number, whether blank or text, shows as 缺考.
    return n ? numberText(n) : QStringLiteral("缺考");
}

QString progressText(std::optional<int> rise, bool matched)
{
    if (!matched)
        return QStringLiteral("新");
    if (!rise)
        return QStringLiteral("—");
    if (*rise > 0)
        return QStringLiteral("进步%1名").arg(*rise);
    if (*rise < 0)
        return QStringLiteral("退步%1名").arg(-*rise);
    return QStringLiteral("持平");
}

ClassSlips slipsOfClass(const CellTable &rows, int classNumber, const QList<Subject> &subjects)
{
    ClassSlips c;
    c.classNumber = classNumber;
    std::array<double, 12> sums{};
    std::array<int, 12> counts{};
    double totalSum = 0;
    int totalCount = 0;
    for (const StudentResult &r : history::classResults(rows, classNumber, false)) {
        const QString id = r.idKey();
        // A row with neither 学号 nor 姓名 is skipped without being listed.
        if (id.isEmpty() && r.name.isEmpty())
            continue;
        bool anyMark = false;
        for (const Subject &s : subjects) {
            // Only subjects in use count; marks in other slots are ignored.
            const auto mark = history::numberIn(r.marks[s.slot - 1]);
            if (!mark)
                continue;
            anyMark = true;
            sums[s.slot - 1] += *mark;
            ++counts[s.slot - 1];
            auto &best = c.best[s.slot - 1];
            // The first mark seeds the best.
            best = best ? std::max(*best, *mark) : *mark;
        }
        if (!anyMark) {
            // Listed by name, or by 学号 when the name is blank.
            c.leftOut << (r.name.isEmpty() ? id : r.name);
            continue;
        }
        // A student without a total still appears but counts in neither the total's average nor
        // its best.
        if (r.total) {
            totalSum += *r.total;
            ++totalCount;
            c.bestTotal = c.bestTotal ? std::max(*c.bestTotal, *r.total) : *r.total;
        }
        c.students << SlipStudent{r, {}};
    }
    // A subject with no marks keeps no average.
    for (int i = 0; i < 12; ++i)
        if (counts[i] > 0)
            c.average[i] = sums[i] / counts[i];
    if (totalCount > 0)
        c.averageTotal = totalSum / totalCount;
    return c;
}

void compareWith(SlipSet &set, const QList<StudentResult> &before, const QString &exam)
{
    set.comparedExam = exam;
    QList<StudentResult> now;
    for (const ClassSlips &c : set.classes)
        for (const SlipStudent &s : c.students)
            now << s.result;
    const history::StudentMatcher matcher(now, before);
    // i walks classes and students in the same order that built now, so match(i) refers to this
    // student.
    int i = 0;
    for (ClassSlips &c : set.classes) {
        for (SlipStudent &s : c.students) {
            const int then = matcher.match(i++);
            std::optional<int> rise;
            if (then >= 0 && before[then].gradeRank && s.result.gradeRank)
                rise = int(std::lround(*before[then].gradeRank - *s.result.gradeRank));
            // An unmatched student shows 新, and a matched one without both ranks shows —.
            s.progress = progressText(rise, then >= 0);
        }
    }
}

SlipSet Read_Slips(const Workbook &wb, const QString &compareExam)
{
    SlipSet set;
    const CellTable settings = wb.sheets(MainSheet).range(QStringLiteral("A22:H41")).values();
    // D22 holds the school, D24 the grade and D26 the exam.
    set.school = cellText(settingAt(settings, 22, 4)).trimmed();
    set.grade = cellText(settingAt(settings, 24, 4)).trimmed();
    set.exam = cellText(settingAt(settings, 26, 4)).trimmed();
    for (int slot = 1; slot <= SubjectCount; ++slot) {
        // Slot s sits on row 28 + s, with its name in column A and its full mark in column D; slot
        // 1 is row 29.
        const QString name = cellText(settingAt(settings, 28 + slot, 1)).trimmed();
        const auto fullMark = history::numberIn(settingAt(settings, 28 + slot, 4));
        if (!name.isEmpty() && fullMark && *fullMark > 0)
            set.subjects << Subject{slot, name};
    }
    // The class count comes from H24; a count that cannot be read throws.
    const auto count = wholeClassCount(settingAt(settings, 24, 8));
    if (!count)
        throw SpreadsheetError(QStringLiteral("无法读取本次成绩：“%1”中的班级数不是 1 到 15 的整数。").arg(MainSheet));
    const QStringList sheets = wb.sheetNames();
    for (int k = 1; k <= *count; ++k) {
        const QString name = classSheetName(k);
        // A missing class sheet is listed and skipped rather than treated as an error.
        if (!sheets.contains(name)) {
            set.missing << name;
            continue;
        }
        set.classes << slipsOfClass(wb.sheets(name).range(QStringLiteral("A3:R74")).values(), k, set.subjects);
    }
    // Without an exam to compare with, every progress text stays empty.
    if (!compareExam.isEmpty())
        compareWith(set, history::archivedResults(wb, compareExam), compareExam);
    return set;
}

}  // namespace quorvane::slips
