// The template: its sheets in a fixed order, settings with the dialog's
// defaults, one class sheet linked to block 1 of "数据", the sheets' own
// formulas and layouts (template/), and the protection the program relies on.

#include "TemplateBuilder.h"

#include "Layout.h"
#include "UnoSession.h"
#include "template/TemplateContent.h"

#include <com/sun/star/sheet/XSpreadsheets.hpp>

#include <QDir>
#include <QFile>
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

    // What a new teacher reads first, above the settings area.
    const QStringList guide = {
        QStringLiteral("第一次使用，请按下面的顺序操作："),
        QStringLiteral("1. 点屏幕上方浮动工具栏的“工具”→“设置”，填写学校、年级、班级数目、考试名称，"
                       "以及各科目名称和单科总分（不考的科目总分填 0）。"),
        QStringLiteral("2. 点“设置且生成班级”：程序生成各班的工作表（1班、2班……）并保存，然后请重新启动本软件。"),
        QStringLiteral("3. 用工具栏“工作表”→“到各班级表”打开一个班，输入学号、姓名和各科成绩，"
                       "再在 Calc 里保存（Ctrl+S）。"),
        QStringLiteral("4. 试卷分析、写评语和学生成绩单也都从工具栏进入。"),
        QStringLiteral("下面第 22 至 41 行是当前的设置，由“设置”对话框填写，请不要在这里直接修改。"),
    };
    CellTable guideRows;
    for (const QString &line : guide)
        guideRows << CellRow{line};
    main.range(QStringLiteral("A3:A8")).setValues(guideRows);
    main.range(QStringLiteral("A21")).setValue(QStringLiteral("当前设置"));

    const Range title = main.range(QStringLiteral("A1"));
    templ::setBold(title);
    templ::setFontSize(title, 16);
    templ::setRowHeight(title, 900);
    const Range guideBox = main.range(QStringLiteral("A3:L8"));
    for (int r = 3; r <= 8; ++r)
        templ::merge(main.range(QStringLiteral("A%1:L%1").arg(r)));
    templ::setWrapped(guideBox);
    templ::setAlignment(guideBox, false);
    templ::setFontSize(guideBox, 11);
    templ::setRowHeight(guideBox, 650);
    templ::setBold(main.range(QStringLiteral("A3")));
    templ::setProperty(guideBox, "CellBackColor", uno::Any(sal_Int32(0xFFF6D5)));
    templ::setOutline(guideBox);
    // The empty rows between the guide and the settings are hidden, so that
    // both show on a small screen.
    setRowsHidden(main.range(QStringLiteral("A10:A20")), true);
    templ::setBold(main.range(QStringLiteral("A21")));
    for (const char *label : {"C22", "C24", "C26", "G24", "A28:D28"})
        templ::setBold(main.range(QString::fromLatin1(label)));
    templ::setGrid(main.range(QStringLiteral("A28:D41")));

    // Q1's hint is far right, past the first view: it shows in row 2, right
    // under the title, for as long as Q1 holds it (generation clears it).
    const Range hint = main.range(QStringLiteral("A2:L2"));
    templ::merge(hint);
    main.range(QStringLiteral("A2")).setFormulas({{QStringLiteral("=IF($Q$1=\"\";\"\";$Q$1)")}});
    templ::setBold(hint);
    templ::setProperty(hint, "CharColor", uno::Any(sal_Int32(0xC00000)));
    templ::setRowHeight(hint, 600);
    templ::setColumnsHidden(main.columns(QStringLiteral("Q")));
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
    // The subject headers follow the settings, as the ranking sheet's do.
    QStringList subjectHeaders;
    for (int slot = 1; slot <= SubjectCount; ++slot)
        subjectHeaders << QStringLiteral("=%1&\"\"").arg(templ::sheetRef(MainSheet, QStringLiteral("$A$%1").arg(28 + slot)));
    data.range(QStringLiteral("G2:R2")).setFormulas({subjectHeaders});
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

void showFirstViews(Workbook &wb)
{
    const std::pair<QString, QString> firstCells[] = {
        {DataSheet, QStringLiteral("B3")},       {RankingSheet, QStringLiteral("A4")},
        {FirstClassSheet, QStringLiteral("B3")}, {RatesSheet, QStringLiteral("A3")},
        {CommentSheet, QStringLiteral("D2")},    {ReportSheet, QStringLiteral("B1")},
        {MainSheet, QStringLiteral("A1")},
    };
    for (const auto &[name, cell] : firstCells) {
        Worksheet sheet = wb.sheets(name);
        sheet.select();
        sheet.range(cell).select();
        wb.setScrollRow(1);
        wb.setScrollColumn(1);
    }
}

void buildTemplate(Application &app, const QString &path, const QString &worksheetPassword)
{
    const QString what = QStringLiteral("无法创建工作簿“%1”").arg(path);
    const QString folder = QFileInfo(path).absolutePath();
    const bool folderExisted = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder))
        throw SpreadsheetError(what + QStringLiteral("：无法创建文件夹。"));
    // The teacher's marks and comments: readable by the teacher only.
    if (!folderExisted)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
            templ::buildComparisonSheet(wb);
            templ::buildCommentSheetContent(wb);
            templ::buildReportCards(wb);
            protectSheets(wb, worksheetPassword);
            showFirstViews(wb);
        });
        wb.saveAs(path);
    } catch (...) {
        wb.close();
        throw;
    }
    wb.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace quorvane
