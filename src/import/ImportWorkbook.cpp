// Reading the class sheets for an import and writing a confirmed one.

#include "ImportWorkbook.h"

#include "Backup.h"
#include "Layout.h"
#include "UnoSession.h"

#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>

namespace quorvane::import {

namespace {

using namespace layout;

const QString StudentRows = QStringLiteral("B3:R74");
const QString NumberColumn = QStringLiteral("B3:B74");
const QString NameColumn = QStringLiteral("D3:D74");
const QString MarksRange = QStringLiteral("G3:R74");

// A 学号 that is a plain whole number without a leading zero is stored as a
// number, like one typed into Calc; anything else ("0301", "A12") as text.
QVariant numberCell(const QString &number)
{
    if (number.isEmpty())
        return {};
    bool ok = false;
    const qlonglong n = number.toLongLong(&ok);
    if (ok && n > 0 && number.size() <= 15 && !number.startsWith(u'0') && !number.startsWith(u'+'))
        return double(n);
    return number;
}

// One column of texts and numbers in one call. Unlike Range::setValues, a
// text stays text whatever it reads as: a name "=1+1" or "007" is kept as written.
void writeColumn(const Range &range, const QString &sheetName, const QString &address, const QList<QVariant> &cells)
{
    const QString what = QStringLiteral("无法写入“%1”!%2").arg(sheetName, address);
    unoCall(what, [&] {
        uno::Sequence<uno::Sequence<uno::Any>> data(cells.size());
        auto *rows = data.getArray();
        for (int r = 0; r < cells.size(); ++r) {
            const QVariant &v = cells[r];
            uno::Any any = v.typeId() == QMetaType::Double ? uno::Any(v.toDouble())
                                                           : uno::Any(toOU(v.toString()));
            rows[r] = uno::Sequence<uno::Any>(&any, 1);
        }
        uno::Reference<css::sheet::XCellRangeData>(range.impl()->range, uno::UNO_QUERY_THROW)->setDataArray(data);
    });
}

// Calc recalculates the grade's ranks after every write; during the
// import it does so once, when automatic calculation comes back on.
class CalculationPause {
public:
    explicit CalculationPause(const Workbook &wb)
        : calc_(wb.impl()->document, uno::UNO_QUERY)
    {
        unoCall(QStringLiteral("无法暂停自动重算"), [&] {
            if (calc_.is() && calc_->isAutomaticCalculationEnabled())
                calc_->enableAutomaticCalculation(false);
            else
                calc_.clear();
        });
    }
    ~CalculationPause()
    {
        try {
            if (calc_.is())
                unoCall(QStringLiteral("无法恢复自动重算"), [&] { calc_->enableAutomaticCalculation(true); });
        } catch (...) {
            // Calc is gone; there is nothing left to recalculate
        }
    }
    CalculationPause(const CalculationPause &) = delete;
    CalculationPause &operator=(const CalculationPause &) = delete;

private:
    uno::Reference<css::sheet::XCalculatable> calc_;
};

QList<QVariant> padded(QList<QVariant> cells)
{
    while (cells.size() < MaxStudents)
        cells << QVariant();
    return cells;
}

}  // namespace

WorkbookState Read_Workbook_State(const Workbook &wb)
{
    WorkbookState state;
    state.readOnly = wb.readOnly();
    Worksheet main = wb.sheets(MainSheet);
    const QVariant count = main.range(ClassCountCell).value();
    state.classCount = std::clamp(int(count.toDouble()), 0, MaxClasses);
    const CellTable settings = main.range(QStringLiteral("A29:D40")).values();
    for (int i = 0; i < SubjectCount; ++i) {
        const QString name = cellText(settings[i][0]).trimmed();
        if (!name.isEmpty())
            state.subjects << Subject{i + 1, name, settings[i][3].toDouble()};
    }
    const QStringList sheets = wb.sheetNames();
    for (int k = 1; k <= state.classCount; ++k) {
        if (!sheets.contains(classSheetName(k)))
            continue;
        const CellTable rows = wb.sheets(classSheetName(k)).range(StudentRows).values();
        ClassRoster roster;
        for (const CellRow &row : rows) {
            roster.numbers << cellText(row[0]);
            roster.names << cellText(row[2]);
            roster.marks << row.mid(5, SubjectCount);  // G … R
        }
        state.classes.insert(k, roster);
    }
    return state;
}

ImportResult Apply_Import_Plan(Workbook &wb, const ImportPlan &plan, bool replaceOccupied)
{
    ImportResult result;
    const bool roster = plan.kind == ImportKind::Roster;
    QList<const ClassPlan *> toWrite;
    for (const ClassPlan &c : plan.classes) {
        if (roster && c.occupied && !replaceOccupied)
            result.skipped << c.classNumber;
        else
            toWrite << &c;
    }
    if (toWrite.isEmpty())
        return result;
    const QString refusal = roster ? QStringLiteral("学生名单没有导入") : QStringLiteral("考试成绩没有导入");
    result.backup = Prepare_Destructive_Command(wb, refusal);
    std::optional<CalculationPause> pause(std::in_place, wb);
    for (const ClassPlan *c : toWrite) {
        Worksheet sheet = wb.sheets(classSheetName(c->classNumber));
        if (roster) {
            QList<QVariant> numbers, names;
            for (int i = 0; i < c->names.size(); ++i) {
                numbers << numberCell(c->numbers[i]);
                names << c->names[i];
            }
            const QString name = classSheetName(c->classNumber);
            writeColumn(sheet.range(NumberColumn), name, NumberColumn, padded(numbers));
            writeColumn(sheet.range(NameColumn), name, NameColumn, padded(names));
            sheet.range(MarksRange).clearContents();
        } else {
            sheet.range(MarksRange).setValues(c->marks);
        }
        result.classes << c->classNumber;
        result.students += c->students;
        result.markCells += c->markCells;
        result.absences += c->absences;
    }
    pause.reset();  // one recalculation, before the save
    wb.save();
    return result;
}

}  // namespace quorvane::import
