// The template: eight sheets in a fixed order, settings with the dialog's
// defaults, one class sheet linked to block 1 of "数据", the sheets' own
// formulas and layouts (template/), and the protection the program relies on.

#include "TemplateBuilder.h"

#include "Layout.h"
#include "UnoSession.h"
#include "template/TemplateContent.h"

#include <com/sun/star/sheet/XSpreadsheets.hpp>

#include <QDir>
#include <QFileInfo>

namespace quorvane {

namespace {

using namespace layout;

// Replaces whatever sheets a new workbook has with ours, in our order.
void createSheets(Workbook &wb)
{
    auto sheets = sheetsOf(*wb.impl());
    const QStringList existing = wb.sheetNames();
    for (int i = 0; i < int(TemplateSheetOrder.size()); ++i)
        sheets->insertNewByName(toOU(TemplateSheetOrder[i]), sal_Int16(i));
    for (const QString &name : existing)
        sheets->removeByName(toOU(name));
}

QStringList classHeaders()
{
    QStringList headers = {QStringLiteral("年级名次"), QStringLiteral("学号"), QStringLiteral("班级"),
                           QStringLiteral("姓名"), QStringLiteral("班级名次"), QStringLiteral("总分")};
    for (const auto &subject : SubjectDefaults)
        headers << QString::fromUtf16(subject.name);
    headers << QStringLiteral("备注");
    return headers;
}

CellRow row(const QStringList &texts)
{
    CellRow out;
    for (const QString &t : texts)
        out << t;
    return out;
}

void buildMainSheet(Workbook &wb)
{
    Worksheet main = wb.sheets(MainSheet);
    main.range(QStringLiteral("A1")).setValue(QStringLiteral("《Quorvane》kv6.3 成绩管理"));
    main.range(QStringLiteral("Q1")).setValue(QStringLiteral("请先用工具栏“工具”→“设置”设置学校、班级与科目，并生成班级工作表。"));
    main.range(QStringLiteral("C22")).setValue(QStringLiteral("学校名称"));
    main.range(SchoolCell).setValue(DefaultSchool);
    main.range(QStringLiteral("C24")).setValue(QStringLiteral("年级名称"));
    main.range(GradeCell).setValue(DefaultGrade);
    main.range(QStringLiteral("G24")).setValue(QStringLiteral("班级数"));
    main.range(ClassCountCell).setValue(1);
    main.range(QStringLiteral("C26")).setValue(QStringLiteral("考试名称"));
    main.range(ExamCell).setValue(DefaultExam);
    main.range(QStringLiteral("A28:D28"))
        .setValues({row({QStringLiteral("科目名称"), QString(), QString(), QStringLiteral("单科总分")})});
    CellTable subjects;
    for (const auto &subject : SubjectDefaults)
        subjects << CellRow{QString::fromUtf16(subject.name), {}, {}, subject.fullMark};
    main.range(QStringLiteral("A29:D40")).setValues(subjects);
    main.range(subjectSlot(AnalysisEntryCount).nameCell).setValue(TotalEntryName);
    main.range(subjectSlot(AnalysisEntryCount).markCell).setFormulas({{QStringLiteral("=SUM(D29:D40)")}});
}

void buildClassSheet(Workbook &wb)
{
    Worksheet sheet = wb.sheets(FirstClassSheet);
    sheet.range(QStringLiteral("A2:S2")).setValues({row(classHeaders())});
    // Column C holds the class number; generating class k turns each "1" into k.
    sheet.range(ClassNumberRange).setValues(CellTable(MaxStudents, CellRow{1}));
    // Column A shows the grade rank of the same row of block 1 on "数据".
    sheet.range(ClassGradeRankRange).fillFormula(QStringLiteral("=$'%1'.A3").arg(DataSheet));
}

void buildDataSheet(Workbook &wb)
{
    Worksheet data = wb.sheets(DataSheet);
    data.range(QStringLiteral("A2:S2")).setValues({row(classHeaders())});
    // Block 1 shows "1班" B3:S74, cell for cell.
    Worksheet first = wb.sheets(FirstClassSheet);
    first.range(ClassMarksRange).copy();
    data.range(blockLinkCell(1)).select();
    data.pasteLink();
    data.range(QStringLiteral("A1")).select();
}

void protectSheets(Workbook &wb, const QString &worksheetPassword)
{
    wb.sheets(DataSheet).protect();
    wb.sheets(CommentSheet).protect(worksheetPassword);
}

}  // namespace

void buildTemplate(Application &app, const QString &path, const QString &worksheetPassword)
{
    const QString what = QStringLiteral("无法创建工作簿“%1”").arg(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw SpreadsheetError(what + QStringLiteral("：无法创建文件夹。"));
    Workbook wb = app.newWorkbook();
    try {
        unoCall(what, [&] {
            createSheets(wb);
            templ::setWorkbookFont(wb);
            buildMainSheet(wb);
            buildClassSheet(wb);
            templ::buildClassSheetContent(wb);
            buildDataSheet(wb);
            templ::buildGradeRanks(wb);
            templ::buildRankingSheet(wb);
            templ::buildRatesSheet(wb);
            templ::buildCommentSheetContent(wb);
            templ::buildReportCards(wb);
            protectSheets(wb, worksheetPassword);
            wb.sheets(MainSheet).select();
            wb.sheets(MainSheet).range(QStringLiteral("A1")).select();
        });
        wb.saveAs(path);
    } catch (...) {
        wb.close();
        throw;
    }
    wb.close();
}

}  // namespace quorvane
