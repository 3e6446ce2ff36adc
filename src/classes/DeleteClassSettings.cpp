#include "DeleteClassSettings.h"

#include "Backup.h"
#include "ClassCount.h"
#include "ComparisonSheet.h"
#include "GenerateClassSheets.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "ReportCardSetup.h"
#include "ShownClass.h"

#include <QDir>

namespace quorvane {

using namespace layout;

namespace {

const QString NothingDeleted = QStringLiteral("没有删除任何班级设置");

// Alerts come back on however the deletion ends.
class AlertsRestorer {
public:
    explicit AlertsRestorer(Application &app) : app_(app) {}
    ~AlertsRestorer() { app_.setDisplayAlerts(true); }

private:
    Application &app_;
};

// The classes other than 1 that the comment and report-card sheets name,
// which go back to class 1 before their sheets go.
QList<int> reportClassesToReset(Workbook &wb)
{
    QList<int> classes = referencedReportClasses(wb);
    if (const auto cell = shownClassCell(wb); cell && !classes.contains(*cell))
        classes << *cell;
    classes.removeAll(1);
    return classes;
}

QString refusal(const QString &why) { return platform::paragraphs({why, NothingDeleted + u'。'}); }

}  // namespace

QString Back_Up_Workbook(const Workbook &wb, const QDateTime &when)
{
    return Back_Up_Workbook_File(wb.path(), NothingDeleted, when);
}

std::optional<QString> Check_Delete_Class_Settings(Workbook &wb)
{
    if (wb.readOnly())
        return refusal(QStringLiteral("工作簿“%1”以只读方式打开，修改不能保存。").arg(wb.path()));
    for (const QString &name : {MainSheet, DataSheet, FirstClassSheet, CommentSheet, ReportSheet})
        if (!wb.hasSheet(name))
            return refusal(QStringLiteral("找不到工作表“%1”。").arg(name));
    if (!wb.sheets(DataSheet).acceptsPassword(QString()))
        return refusal(QStringLiteral("“%1”表设了密码保护，无法清除其中的链接成绩。请先在 Calc 中取消它的密码。").arg(DataSheet));
    const QString countBlocked = wb.sheets(MainSheet).range(ClassCountCell).writeBlocker();
    if (!countBlocked.isEmpty())
        return refusal(QStringLiteral("班级数目写不进 %1").arg(countBlocked));
    // The two sheets go back to class 1 with the switch's own checks, but the
    // classes they name need not be found in both.
    if (const auto switchRefused = Check_Report_Switch(wb, {}, 1))
        return refusal(*switchRefused);
    return std::nullopt;
}

DeletionReport Delete_Class_Settings(Application &app, Workbook &wb)
{
    if (const auto refused = Check_Delete_Class_Settings(wb))
        throw SpreadsheetError(*refused);
    const QStringList doomed = classSheetsInTheWay(wb);
    const QList<int> resetClasses = reportClassesToReset(wb);

    DeletionReport report;
    report.backup = Back_Up_Workbook(wb);

    ScreenUpdatingRestorer screen(&app);
    ScreenHold hold(wb, ScreenHold::HoldCalculation);  // until the save
    AlertsRestorer alerts(app);
    app.setScreenUpdating(false);
    app.setDisplayAlerts(false);

    // The comment and report-card formulas name class sheets; they go back to
    // class 1 while those sheets still exist, since deleting a sheet first
    // would leave them pointing at nothing. A switch that fails has put both
    // sheets back, and nothing is deleted yet.
    try {
        Switch_Report_Classes(wb, resetClasses, 1, false);
    } catch (const SpreadsheetError &e) {
        throw SpreadsheetError(refusal(e.message()));
    }

    // The comparison sheet and "数据" let go of the class sheets before they
    // go, so Calc has no references to them to turn into errors. Block 1
    // stays linked to "1班": its ranks and summaries are right at once.
    Link_Comparison_Sheet(wb, 1);
    Worksheet data = wb.sheets(DataSheet);
    data.unprotect();
    try {
        data.range(QStringLiteral("B%1:S%2").arg(blockFirstRow(2)).arg(blockLastRow(MaxClasses))).clearContents();
        Link_Data_Blocks(data, 1, 1);
    } catch (const SpreadsheetError &) {
        data.protect();
        throw;
    }
    data.protect();

    wb.deleteSheets(doomed);
    report.deleted = doomed;

    Worksheet main = wb.sheets(MainSheet);
    main.select();
    wb.scrollWorkbookTabs(1);
    main.range(ClassCountCell).setValue(1);
    wb.sheets(FirstClassSheet).select();  // where the switch back to class 1 leaves the teacher

    // Calc applies what it held back while the screen was frozen when it
    // thaws; thawing before the save keeps the saved workbook saved.
    app.setScreenUpdating(true);
    try {
        wb.save();
        report.saved = true;
    } catch (const SpreadsheetError &e) {
        report.saveFailure = e.message();
    }
    return report;
}

QString deletionMessage(const DeletionReport &report)
{
    const QString what = report.deleted.isEmpty()
                             ? QStringLiteral("没有别的班级工作表需要删除")
                             : QStringLiteral("已删除班级工作表 %1").arg(report.deleted.join(QStringLiteral("、")));
    const QString done = QStringLiteral("%1；“%2”表中其他班级的链接成绩已清空（1班 仍链接着），评语和成绩单已回到 1班，班级数目为 1。")
                             .arg(what, DataSheet);
    if (report.saved)
        return platform::paragraphs({
            QStringLiteral("班级设置已删除并保存。"),
            done,
            QStringLiteral("删除前的工作簿已备份为：\n%1").arg(QDir::toNativeSeparators(report.backup)),
        });
    return platform::paragraphs({
        QStringLiteral("班级工作表已在打开的 Calc 窗口中删除，但工作簿没有保存，磁盘上的文件还是删除前的样子。"),
        report.saveFailure,
        done,
        QStringLiteral("可以排除上面的问题后在 Calc 中保存。若要找回删除前的班级设置，请退出本软件并选择不保存，"
                       "然后用备份文件替换工作簿：\n%1").arg(QDir::toNativeSeparators(report.backup)),
    });
}

}  // namespace quorvane
