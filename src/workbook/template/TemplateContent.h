#pragma once
// Internal to the template builder: the content of each sheet (formulas,
// captions, formats) and the formatting helpers they share.

#include "Printing.h"
#include "Spreadsheet.h"
#include "UnoSession.h"

#include <com/sun/star/beans/XPropertySet.hpp>

#include <QStringList>

namespace quorvane::templ {

// Sheet content, in the order the builder runs them.
void buildClassSheetContent(Workbook &wb);  // "1班": title, totals, class ranks, summary rows 76–94
void buildGradeRanks(Workbook &wb);         // "数据" column A and its sorting helpers
void buildRankingSheet(Workbook &wb);       // "排名"
void buildRatesSheet(Workbook &wb);         // "各科率"
void buildComparisonSheet(Workbook &wb);    // "各班对比", linked to the classes that exist
void buildCommentSheetContent(Workbook &wb);// "写评语"
void buildReportCards(Workbook &wb);        // "学生成绩单"
void setWorkbookFont(Workbook &wb);

// A reference to a cell of another sheet in Calc's API grammar: $'数据'.A3.
QString sheetRef(const QString &sheet, const QString &cell);

// Formatting, one UNO call per range.
void setProperty(const Range &range, const char *name, const uno::Any &value);
void setLocked(const Range &range, bool locked);
void setColumnWidth(const Range &columns, int hundredthsMm);
void setRowHeight(const Range &rows, int hundredthsMm);
void setColumnsHidden(const Range &columns);
void setBold(const Range &range);
void setFontSize(const Range &range, double points);
void setNumberFormat(const Workbook &wb, const Range &range, const QString &code);
void setAlignment(const Range &range, bool centre, bool top = false);
void setWrapped(const Range &range);
void setGrid(const Range &range);  // thin lines around and between the cells
void setOutline(const Range &range);  // a line around the range only
void merge(const Range &range);
// Gives the sheet a page style of its own, A4, with the given margins (1/100 mm).
uno::Reference<css::beans::XPropertySet> ownPageStyle(const Workbook &wb, const Worksheet &sheet,
                                                      bool landscape, int margin);
void repeatRowsOnEveryPage(const Worksheet &sheet, int firstRow, int lastRow);  // 1-based
void startNewPageAt(const Worksheet &sheet, int row);  // 1-based

}  // namespace quorvane::templ
