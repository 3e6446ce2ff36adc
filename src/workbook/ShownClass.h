#pragma once
// Which class "写评语" and "学生成绩单" show. Their formulas name the class
// sheet ('3班'), and "写评语" A87 holds the class as a text "3班" inside its
// own formula, so the same Replace that switches the references switches A87,
// and nothing the teacher types into a class sheet can change what it says.

#include "Spreadsheet.h"

#include <optional>

namespace quorvane {

// A87's formula for class k: =VALUE(SUBSTITUTE("k班";"班";"")).
QString shownClassFormula(int classNumber);

// The class A87 names: the "k班" in its formula (older workbooks took the
// class from '<k>班'.$C$3, which names the sheet as well), else a plain number
// it holds. Nothing when it names no class from 1 to 15.
std::optional<int> shownClassCell(const Workbook &wb);

// The classes whose sheets the formulas of 写评语!A:B and 学生成绩单!B:M
// refer to, ascending (A87 not counted).
QList<int> referencedReportClasses(const Workbook &wb);

// The class both sheets show: the one class their formulas refer to; when
// they refer to several (the teacher's own formulas), the one A87 names if it
// is among them; when they refer to none, what A87 names.
std::optional<int> shownReportClassOf(const Workbook &wb);

// An older workbook's A87 rewritten into the form above, for the class the
// sheets show, with "写评语" unprotected by `password` and protected again.
// A workbook that was saved is saved again. Returns whether A87 changed; a
// wrong password or a read-only workbook leaves it alone.
bool upgradeShownClassCell(Workbook &wb, const QString &password);

}  // namespace quorvane
