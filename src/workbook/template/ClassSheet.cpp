// "1班", the model of every class sheet: title, totals, class ranks and the
// summary rows 76–94 that the paper analysis reads. Everything here refers
// only to its own sheet and to "主界面", so each copy works for its class.

#include "TemplateContent.h"

#include "Layout.h"

namespace quorvane::templ {

using namespace layout;

namespace {

const QString Main = MainSheet;
constexpr int SummaryAreaFirstRow = 76;  // rows 76–94 summarise the class

// Row labels of the summary area, column E, rows 76–94.
const QStringList SummaryLabels = {
    QStringLiteral("满分"),     QStringLiteral("参考人数"), QStringLiteral("平均分"),   QStringLiteral("最高分"),
    QStringLiteral("最低分"),   QStringLiteral("及格率"),   QStringLiteral("优秀率"),   QStringLiteral("低分率"),
    QStringLiteral("满分人数"), QStringLiteral("90%~满分"), QStringLiteral("80%~90%"),  QStringLiteral("70%~80%"),
    QStringLiteral("60%~70%"),  QStringLiteral("50%~60%"),  QStringLiteral("40%~50%"),  QStringLiteral("30%~40%"),
    QStringLiteral("20%~30%"),  QStringLiteral("10%~20%"),  QStringLiteral("0~10%"),
};

// Rows 76–94 of one column c (F for the total, G–R for the subjects). Row 76
// holds the full mark; a column without a full mark or without marks stays
// blank. Marks are counted with ISNUMBER, so a blank (absent) mark is never a 0.
QStringList summaryColumn(const QString &c, const QString &fullMarkCell)
{
    const QString marks = QStringLiteral("%1$3:%1$74").arg(c);
    const QString full = c + QStringLiteral("$76");
    const QString n = c + QStringLiteral("$77");
    auto ifMarks = [&](const QString &body) { return QStringLiteral("=IF(%1=\"\";\"\";%2)").arg(n, body); };
    // Marks at or above tenths·FULL (and below upperTenths·FULL when given).
    auto count = [&](const QString &condition) {
        return QStringLiteral("SUMPRODUCT(ISNUMBER(%1)*%2)").arg(marks, condition);
    };
    auto atLeast = [&](int tenths) { return QStringLiteral("(%1>=%2*%3/10)").arg(marks, full).arg(tenths); };
    auto below = [&](int tenths) { return QStringLiteral("(%1<%2*%3/10)").arg(marks, full).arg(tenths); };

    QStringList f;
    f << QStringLiteral("=N(%1)").arg(sheetRef(Main, QStringLiteral("$") + fullMarkCell.at(0).toUpper() +
                                                       QStringLiteral("$") + fullMarkCell.mid(1)));
    f << QStringLiteral("=IF(OR(%1<=0;COUNT(%2)=0);\"\";COUNT(%2))").arg(full, marks);
    f << ifMarks(QStringLiteral("AVERAGE(%1)").arg(marks));
    f << ifMarks(QStringLiteral("MAX(%1)").arg(marks));
    f << ifMarks(QStringLiteral("MIN(%1)").arg(marks));
    f << ifMarks(count(atLeast(6)) + QStringLiteral("/") + n);
    f << ifMarks(count(atLeast(9)) + QStringLiteral("/") + n);
    f << ifMarks(count(below(4)) + QStringLiteral("/") + n);
    f << ifMarks(count(atLeast(10)));
    for (int tenths = 9; tenths >= 1; --tenths)
        f << ifMarks(count(atLeast(tenths) + QStringLiteral("*") + below(tenths + 1)));
    f << ifMarks(count(below(1)));
    return f;
}

}  // namespace

void buildClassSheetContent(Workbook &wb)
{
    Worksheet sheet = wb.sheets(FirstClassSheet);
    const QString school = sheetRef(Main, QStringLiteral("$D$22"));
    const QString grade = sheetRef(Main, QStringLiteral("$D$24"));
    const QString exam = sheetRef(Main, QStringLiteral("$D$26"));

    // Title: C3 holds the class number, rewritten on every copy.
    sheet.range(QStringLiteral("A1")).setFormulas(
        {{QStringLiteral("=%1&\" \"&%2&\"（\"&$C$3&\"）班 \"&%3&\" 成绩表\"").arg(school, grade, exam)}});
    // A student's total is blank until the row has a mark; the class rank follows it.
    sheet.range(QStringLiteral("F3:F74")).fillFormula(QStringLiteral("=IF(COUNT(G3:R3)=0;\"\";SUM(G3:R3))"));
    sheet.range(QStringLiteral("E3:E74"))
        .fillFormula(QStringLiteral("=IF(ISNUMBER(F3);RANK(F3;$F$3:$F$74);\"\")"));

    // Summary area.
    sheet.range(QStringLiteral("A76:B77"))
        .setFormulas({{QStringLiteral("班级人数"), QStringLiteral("=COUNTA(D3:D74)")},
                      {QStringLiteral("考试名称"), QStringLiteral("=IF(%1=\"\";\"\";%1)").arg(exam)}});
    QList<QStringList> labels;
    for (const QString &label : SummaryLabels)
        labels << QStringList{label};
    sheet.range(QStringLiteral("E76:E94")).setFormulas(labels);
    QList<QStringList> summary(19);
    for (int i = 0; i < AnalysisEntryCount; ++i) {
        const SubjectSlot s = subjectSlot(i == 0 ? AnalysisEntryCount : i);  // F (total) first, then G … R
        const QStringList column = summaryColumn(s.column, s.markCell);
        for (int r = 0; r < 19; ++r)
            summary[r] << column[r];
    }
    sheet.range(QStringLiteral("F76:R94")).setFormulas(summary);

    // Formats.
    const Range title = sheet.range(QStringLiteral("A1"));
    setBold(title);
    setFontSize(title, 14);
    const Range headers = sheet.range(QStringLiteral("A2:S2"));
    setBold(headers);
    setAlignment(headers, true);
    setAlignment(sheet.range(QStringLiteral("A3:C74")), true);
    setAlignment(sheet.range(QStringLiteral("E3:R74")), true);
    setGrid(sheet.range(QStringLiteral("A2:S74")));
    setGrid(sheet.range(QStringLiteral("E76:R94")));
    setBold(sheet.range(QStringLiteral("A76:A77")));
    setBold(sheet.range(QStringLiteral("E76:E94")));
    setAlignment(sheet.range(QStringLiteral("F76:R94")), true);
    setNumberFormat(wb, sheet.range(QStringLiteral("F78:R78")), QStringLiteral("0.00"));
    setNumberFormat(wb, sheet.range(QStringLiteral("F81:R83")), QStringLiteral("0.0%"));
    setColumnWidth(sheet.columns(QStringLiteral("A")), 1700);
    setColumnWidth(sheet.columns(QStringLiteral("B")), 1800);
    setColumnWidth(sheet.columns(QStringLiteral("C")), 1100);
    setColumnWidth(sheet.columns(QStringLiteral("D")), 2000);
    setColumnWidth(sheet.columns(QStringLiteral("E")), 2200);
    // Wide enough for "100.0%" in print as well.
    setColumnWidth(sheet.columns(QStringLiteral("F")), 1600);
    setColumnWidth(sheet.columns(QStringLiteral("G:R")), 1450);
    setColumnWidth(sheet.columns(QStringLiteral("S")), 2500);
    // Copies share this page style and carry the print settings: a class
    // prints landscape, one page wide, the header rows on every page, and
    // the summary rows on a page of their own.
    ownPageStyle(wb, sheet, true, 1000)->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
    setPrintArea(sheet, QStringLiteral("A1:S94"));
    repeatRowsOnEveryPage(sheet, 1, 2);
    setRowBreaks(sheet, {SummaryAreaFirstRow});
}

}  // namespace quorvane::templ
