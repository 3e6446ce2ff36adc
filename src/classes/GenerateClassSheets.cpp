#include "GenerateClassSheets.h"

#include "ClassCount.h"
#include "Form4.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"

#include <QWidget>

namespace quorvane {

using namespace layout;

namespace {

const QString CopyOfFirstClass = FirstClassSheet + QStringLiteral(" (2)");

QString contactAddress()
{
    QString address = Form4::emailAddress();
    if (address.startsWith(QStringLiteral("mailto:")))
        address.remove(0, 7);
    return address;
}

// One pass of the loop: class k's sheet from a fresh copy of "1班".
void makeClassSheet(Workbook &wb, int k, QWidget *dialog)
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
    if (k <= MaxClasses)
        wb.activeCell().setFormulaR1C1(classLinkFormula(k));
    else
        platform::msgBox(dialog, tooManyClassesMessage(), platform::PlainTitle);

    copy.range(ClassGradeRankFirstCell).select();
    wb.selection().autoFill(copy.range(ClassGradeRankRange));
    copy.range(ClassGradeRankRange).select();
    wb.setScrollRow(1);
    copy.range(QStringLiteral("A4")).select();
}

}  // namespace

QString tooManyClassesMessage()
{
    return QStringLiteral("对不起!目前本软件还不支持15个以上班级，请与作者联系：") + contactAddress() +
           QStringLiteral("!");
}

QStringList classSheetsInTheWay(const Workbook &wb, int classCount)
{
    const QStringList sheets = wb.sheetNames();
    QStringList inTheWay;
    if (sheets.contains(CopyOfFirstClass))
        inTheWay << CopyOfFirstClass;
    for (int k = 2; k <= std::max(classCount, MaxClasses); ++k) {
        if (sheets.contains(classSheetName(k)))
            inTheWay << classSheetName(k);
    }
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

void Generate_Class_Sheets(Application &app, Workbook &wb, QWidget *dialog)
{
    const int classCount = storedClassCount(wb, QStringLiteral("没有生成班级"));
    const QStringList inTheWay = classSheetsInTheWay(wb, classCount);
    if (!inTheWay.isEmpty())
        throw SpreadsheetError(classSheetsInTheWayMessage(inTheWay));

    ScreenHold hold(wb, ScreenHold::HoldCalculation);  // calculation until the save
    for (int k = 2; k <= classCount; ++k) {
        app.setScreenUpdating(false);
        app.setDisplayAlerts(false);
        makeClassSheet(wb, k, dialog);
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
