#include "RelinkDataSheet.h"

#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "ClassCount.h"
#include "ComparisonSheet.h"

namespace quorvane {

using namespace layout;

namespace {

void ensureProtected(Worksheet &data)
{
    if (!data.isProtected())
        data.protect();
}

}  // namespace

int Relink_Data_Sheet(Application &, Workbook &wb)
{
    Worksheet data = wb.sheets(DataSheet);
    const QString action = QStringLiteral("数据表没有重设");
    int classCount = 0;
    try {
        classCount = storedClassCount(wb, action);
        const QStringList sheets = wb.sheetNames();
        QStringList missing;
        for (int k = 1; k <= classCount; ++k) {
            if (!sheets.contains(classSheetName(k)))
                missing << classSheetName(k);
        }
        if (!missing.isEmpty())
            throw SpreadsheetError(
                QStringLiteral("找不到班级工作表“%1”，%2。\n\n班级数目是 %3，请检查班级工作表，或用“设置且生成班级”重新生成。")
                    .arg(missing.join(QStringLiteral("”“")), action)
                    .arg(classCount));
    } catch (const SpreadsheetError &) {
        ensureProtected(data);
        throw;
    }

    ScreenHold screen(wb, ScreenHold::HoldCalculation);
    data.select();
    // "数据" itself, not whatever the view reports as active: a visible Calc
    // whose screen is held can report the sheet it showed before.
    data.unprotect();
    try {
        for (int k = 1; k <= classCount; ++k) {
            Worksheet cls = wb.sheets(classSheetName(k));
            cls.select();
            cls.range(ClassMarksRange).select();
            wb.selection().copy();
            wb.scrollWorkbookTabs(1);
            data.select();
            data.range(blockLinkCell(k)).select();
            wb.activeSheet().pasteLink();
        }
        data.range(DataRankRange).select();
        wb.setScrollRow(1);
    } catch (const SpreadsheetError &) {
        ensureProtected(data);
        throw;
    }
    data.select();
    data.protect();
    Link_Comparison_Sheet(wb, classCount);

    Worksheet ranking = wb.sheets(RankingSheet);
    ranking.select();
    ranking.range(QStringLiteral("A4")).select();
    return classCount;
}

QString dataSheetResetMessage(int classCount)
{
    return QStringLiteral("数据表已重设：%1 个班级表的成绩已重新链接到“数据”表，工作簿已保存。").arg(classCount);
}

void Reset_Data_Sheet_Menu(QWidget *parent)
{
    int classCount = 0;
    const bool done = session::runHandler(parent, [&] {
        classCount = Relink_Data_Sheet(*xlApp, *wb);
        wb->save();
    });
    if (done)
        platform::msgBox(parent, dataSheetResetMessage(classCount), platform::ProgramTitle);
}

}  // namespace quorvane
