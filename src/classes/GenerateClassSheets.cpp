#include "GenerateClassSheets.h"

#include "ClassCount.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"

#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

namespace quorvane {

using namespace layout;

namespace {

const QString CopyOfFirstClass = FirstClassSheet + QStringLiteral(" (2)");

// One pass of the loop: class k's sheet from a fresh copy of "1班".
void makeClassSheet(Workbook &wb, int k)
{
    const QString number = QString::number(k);
    Worksheet first = wb.sheets(FirstClassSheet);
    first.select();
    first.copyBefore(wb.sheets(ClassSheetInsertPosition));

    Worksheet copy = wb.sheets(CopyOfFirstClass);
    copy.select();
    copy.setName(classSheetName(k));

    copy.range(ClassNumberRange).select();
    wb.selection().replace(QStringLiteral("1"), number, Range::Part, false);

    copy.range(ClassGradeRankFirstCell).select();
    wb.activeCell().setFormulaR1C1(classLinkFormula(k));

    copy.range(ClassGradeRankFirstCell).select();
    wb.selection().autoFill(copy.range(ClassGradeRankRange));
    copy.range(ClassGradeRankRange).select();
    wb.setScrollRow(1);
    copy.range(QStringLiteral("A4")).select();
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
    for (const QString &cells : {SubjectHeaderRange, ClassNumberRange, ClassGradeRankRange}) {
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
    for (int k = 2; k <= classCount; ++k) {
        app.setScreenUpdating(false);
        app.setDisplayAlerts(false);
        makeClassSheet(wb, k);
    }

    Worksheet main = wb.sheets(MainSheet);
    main.select();
    main.range(GenerationMarkCell).select();
    wb.selection().clearContents();
    wb.setScrollColumn(1);
    main.range(QStringLiteral("C1")).select();

    app.setScreenUpdating(false);
    app.setDisplayAlerts(false);
    main.select();
    main.select();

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
    session::endProgram();
}

}  // namespace quorvane
