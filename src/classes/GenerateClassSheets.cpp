#include "GenerateClassSheets.h"

#include "ClassCount.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"

#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace quorvane {

using namespace layout;

namespace {

const QString CopyOfFirstClass = FirstClassSheet + QStringLiteral(" (2)");

// What a copy holds of 1班's students: 学号 (B), 姓名 (D), the marks (G:R)
// and the remarks (S) are 1班's own; a new class starts without them.
const QString StudentEntriesRange = QStringLiteral("G3:S74");
// Written on every copy in one go: the link formulas of column A, no 学号,
// the class number, no 姓名.
const QString CopyColumnsRange = QStringLiteral("A3:D74");

// Columns A to D of class k's sheet: column A shows column A of the class's
// block of "数据" (the formula classLinkFormula(k) names, row for row), C
// holds what 1班's C holds with every "1" turned into k, as a replace of
// "1" by k in C3:C74 would leave it.
QList<QStringList> copyColumns(int k, const QList<QStringList> &firstClassNumbers)
{
    const QString number = QString::number(k);
    const int shift = blockFirstRow(k) - FirstStudentRow;
    QList<QStringList> rows;
    rows.reserve(MaxStudents);
    for (int i = 0; i < MaxStudents; ++i) {
        const int row = FirstStudentRow + i;
        QString classText = firstClassNumbers.value(i).value(0);
        classText.replace(u'1', number);
        rows << QStringList{QStringLiteral("=$'%1'.A%2").arg(DataSheet).arg(row + shift), QString(), classText, QString()};
    }
    return rows;
}

// Class sheets 2 … N: the first a copy of "1班" emptied of its students, the
// others copies of that one, each numbered and linked in one write. Every
// copy goes before the fourth sheet, as the teacher's copies would.
void makeClassSheets(Workbook &wb, int classCount)
{
    if (classCount < 2)
        return;
    const Worksheet first = wb.sheets(FirstClassSheet);
    const QList<QStringList> numbers = first.range(ClassNumberRange).formulas();
    std::optional<Worksheet> empty;
    for (int k = 2; k <= classCount; ++k) {
        Worksheet copy = wb.copySheet(empty ? *empty : first, classSheetName(k), ClassSheetInsertPosition);
        if (!empty) {
            copy.range(StudentEntriesRange).clearContents();
            empty = copy;
        }
        copy.range(CopyColumnsRange).setFormulas(copyColumns(k, numbers));
        copy.setView(QStringLiteral("A4"), 1);
    }
}

}  // namespace

QStringList classSheetsInTheWay(const Workbook &wb)
{
    static const QRegularExpression className(QStringLiteral("^([1-9][0-9]{0,8})班$"));
    QList<std::pair<int, QString>> found;
    for (const QString &name : wb.sheetNames()) {
        const auto m = className.match(name);
        if (m.hasMatch() && m.captured(1).toInt() >= 2)
            found.append({m.captured(1).toInt(), name});
    }
    std::sort(found.begin(), found.end());
    QStringList inTheWay;
    for (const auto &entry : found)
        inTheWay << entry.second;
    if (wb.hasSheet(CopyOfFirstClass))
        inTheWay << CopyOfFirstClass;
    return inTheWay;
}

QString classSheetsInTheWayMessage(const QStringList &inTheWay)
{
    return platform::paragraphs({
        QStringLiteral("工作簿中已经有班级工作表（%1），不能再生成班级，没有做任何设置。")
            .arg(inTheWay.join(QStringLiteral("、"))),
        QStringLiteral("请先用“删除班级设置”删除班级设置后再生成；只修改学校、考试和科目时请用“设置但不生成班级”。"),
    });
}

int firstClassStudentCount(const Workbook &wb)
{
    int students = 0;
    for (const CellRow &row : wb.sheets(FirstClassSheet).range(QStringLiteral("B3:D74")).values())
        if (row.value(0).isValid() || row.value(2).isValid())
            ++students;
    return students;
}

QString studentsStayInFirstClassMessage(int students)
{
    return platform::paragraphs({
        QStringLiteral("%1 里还有 %2 名学生，生成的班级表是空的。").arg(FirstClassSheet).arg(students),
        QStringLiteral("生成的班级表保留“%1”的表格、公式和科目，学号、姓名和成绩需要在各班表中重新填写；“%1”里的学生和成绩保持不变。")
            .arg(FirstClassSheet),
    });
}

std::optional<QString> Check_Generation(Workbook &wb)
{
    const auto refused = [](const QString &why) {
        return platform::paragraphs({why, QStringLiteral("没有生成班级，工作簿没有改动。")});
    };
    for (const QString &name : {MainSheet, DataSheet, RankingSheet, FirstClassSheet})
        if (!wb.hasSheet(name))
            return refused(QStringLiteral("找不到工作表“%1”。").arg(name));
    if (wb.sheetCount() < ClassSheetInsertPosition)
        return refused(QStringLiteral("工作簿中的工作表少于 %1 个，班级工作表没有插入的位置。").arg(ClassSheetInsertPosition));
    const QStringList inTheWay = classSheetsInTheWay(wb);
    if (!inTheWay.isEmpty())
        return classSheetsInTheWayMessage(inTheWay);
    Worksheet first = wb.sheets(FirstClassSheet);
    for (const QString &cells : {SubjectHeaderRange, CopyColumnsRange, StudentEntriesRange}) {
        const QString blocked = first.range(cells).writeBlocker();
        if (!blocked.isEmpty())
            return refused(QStringLiteral("班级工作表由“%1”复制而来，但不能改写%2 请先取消“%1”的保护。")
                               .arg(FirstClassSheet, blocked));
    }
    const QString markBlocked = wb.sheets(MainSheet).range(GenerationMarkCell).writeBlocker();
    if (!markBlocked.isEmpty())
        return refused(QStringLiteral("不能改写%1").arg(markBlocked));
    if (!wb.sheets(DataSheet).acceptsPassword(QString()))
        return refused(QStringLiteral("“%1”表设了密码保护，无法把班级链接到它。请先在 Calc 中取消它的密码。").arg(DataSheet));
    return std::nullopt;
}

void Generate_Class_Sheets(Application &app, Workbook &wb, QWidget *dialog)
{
    const int classCount = storedClassCount(wb, QStringLiteral("没有生成班级"));
    if (const auto refused = Check_Generation(wb))
        throw SpreadsheetError(*refused);

    ScreenHold hold(wb, ScreenHold::HoldCalculation);  // calculation until the save
    app.setScreenUpdating(false);
    app.setDisplayAlerts(false);
    makeClassSheets(wb, classCount);
    wb.sheets(MainSheet).range(GenerationMarkCell).clearContents();

    Relink_Data_Sheet(app, wb);

    try {
        wb.save();
    } catch (const SpreadsheetError &e) {
        throw SpreadsheetError(platform::paragraphs({
            e.message(),
            QStringLiteral("班级工作表已经生成，但工作簿没有保存。本软件没有退出，LibreOffice Calc 仍然打开着：请检查文件是否只读、被其他程序占用或磁盘已满，然后在 Calc 中保存。"),
        }));
    }

    platform::msgBox(dialog, GenerationSuccessMessage, platform::ProgramTitle);
    // Closing the saved workbook before quitting removes Calc's lock file, so
    // the restart the teacher is asked for does not find the workbook in use.
    wb.close();
    app.quit();
    if (dialog)
        dialog->close();
    session::finish();
}

}  // namespace quorvane
