#pragma once
// A workbook with classes 1 and 2 linked as generation links them, and marks
// (语文, 数学) typed for a list of students, so totals and ranks are Calc's own.

#include "../comments/ClassSheets.h"
#include "Layout.h"
#include "RelinkDataSheet.h"
#include "SheetTools.h"

namespace quorvane::test {

struct Pupil {
    int classNumber;
    QVariant id;
    QString name;
    QVariant chinese, maths;  // empty: absent
};

// Class k's sheet as generation leaves it: numbered and showing its block's grade rank.
inline void linkClassSheet(Workbook &wb, int k)
{
    addClassSheet(wb, k);
    Worksheet sheet = wb.sheets(layout::classSheetName(k));
    sheet.range(layout::ClassGradeRankFirstCell).setFormulaR1C1(layout::classLinkFormula(k));
    sheet.range(layout::ClassGradeRankFirstCell).autoFill(sheet.range(layout::ClassGradeRankRange));
}

inline void setUpClasses(Application &app, Workbook &wb, int count)
{
    for (int k = 2; k <= count; ++k)
        linkClassSheet(wb, k);
    wb.sheets(layout::MainSheet).range(layout::ClassCountCell).setValue(count);
    Relink_Data_Sheet(app, wb);
}

// Replaces every class's students (columns B, D, G, H of rows 3–74).
inline void typeMarks(Workbook &wb, int classCount, const QList<Pupil> &pupils)
{
    for (int k = 1; k <= classCount; ++k) {
        CellTable names(72, CellRow{QVariant()}), ids(72, CellRow{QVariant()}), marks(72, CellRow{QVariant(), QVariant()});
        int row = 0;
        for (const Pupil &p : pupils) {
            if (p.classNumber != k)
                continue;
            ids[row] = {p.id};
            names[row] = {p.name};
            marks[row] = {p.chinese, p.maths};
            ++row;
        }
        Worksheet sheet = wb.sheets(layout::classSheetName(k));
        setValuesAsIs(sheet.range(QStringLiteral("B3:B74")), ids);  // a text 学号 stays text
        sheet.range(QStringLiteral("D3:D74")).setValues(names);
        sheet.range(QStringLiteral("G3:H74")).setValues(marks);
    }
}

}  // namespace quorvane::test
