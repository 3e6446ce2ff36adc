#include "DeleteClassSettings.h"

#include "Backup.h"
#include "ClassCount.h"
#include "Layout.h"
#include "ReportCardSetup.h"


namespace quorvane {

using namespace layout;

namespace {

// Alerts come back on however the deletion ends.
class AlertsRestorer {
public:
    explicit AlertsRestorer(Application &app) : app_(app) {}
    ~AlertsRestorer() { app_.setDisplayAlerts(true); }

private:
    Application &app_;
};

}  // namespace

QString Back_Up_Workbook(const Workbook &wb, const QDateTime &when)
{
    return Back_Up_Workbook_File(wb.path(), QStringLiteral("没有删除任何班级设置"), when);
}

DeletionReport Delete_Class_Settings(Application &app, Workbook &wb)
{
    DeletionReport report;
    const int count = wholeClassCount(wb.sheets(MainSheet).range(ClassCountCell).value2()).value_or(0);
    const QStringList sheets = wb.sheetNames();
    const std::optional<int> shownClass = shownReportClass(wb);
    report.backup = Prepare_Destructive_Command(wb, QStringLiteral("没有删除任何班级设置"));

    ScreenUpdatingRestorer screen(&app);
    ScreenHold hold(wb, ScreenHold::HoldCalculation);  // until the save
    AlertsRestorer alerts(app);
    app.setScreenUpdating(false);
    app.setDisplayAlerts(false);

    // The comment and report-card formulas name the shown class's sheet; they
    // go back to class 1 while that sheet still exists, since deleting it
    // first would leave them pointing at nothing. Without a class number in
    // A87 there is no name to search for ("班" alone would match them all).
    if (shownClass)
        Switch_Report_Class(wb, QString::number(*shownClass), QStringLiteral("1"));

    wb.sheets(DataSheet).select();
    for (int k = 2; k <= count; ++k) {
        const QString name = classSheetName(k);
        if (!sheets.contains(name)) {
            report.missing << name;
            continue;
        }
        wb.sheets(name).select();
        wb.deleteSelectedSheets();
        report.deleted << name;
    }

    Worksheet data = wb.sheets(DataSheet);
    data.select();
    data.unprotect();
    app.setScreenUpdating(false);
    Range linked = data.range(DataClearRange);
    linked.select();
    linked.clearContents();
    data.select();
    data.protect();

    Worksheet main = wb.sheets(MainSheet);
    main.select();
    wb.scrollWorkbookTabs(1);
    wb.sheets(FirstClassSheet).select();  // where the switch back to class 1 leaves the teacher
    main.range(ClassCountCell).setValue(1);
    wb.save();
    return report;
}

QString missingClassSheetsMessage(const QStringList &missing)
{
    constexpr int Shown = 20;
    QString names = missing.mid(0, Shown).join(QStringLiteral("、"));
    if (missing.size() > Shown)
        names += QStringLiteral(" 等 %1 个").arg(missing.size());
    return QStringLiteral("班级设置已删除。\n\n以下班级工作表本来就不存在，已跳过：%1").arg(names);
}

}  // namespace quorvane
