#include "ReportCardSetup.h"

#include "Layout.h"
#include "MessageBox.h"
#include "Settings.h"

#include <QRegularExpression>
#include <cmath>

namespace quorvane {

namespace {

std::optional<int> classNumber(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || v != std::floor(v) || v < 1 || v > layout::MaxClasses)
        return std::nullopt;
    return int(v);
}

void replaceIn(Worksheet sheet, const QString &columns, const QString &what, const QString &replacement)
{
    sheet.select();
    Range selection = sheet.columns(columns);
    selection.select();
    selection.replace(what, replacement, Range::Part, false);
}

}  // namespace

void Switch_Report_Class(Workbook &wb, const QString &OLD, const QString &NEW)
{
    const QString what = layout::classSheetName(OLD);
    const QString replacement = layout::classSheetName(NEW);
    const QString password = platform::worksheetPassword();

    Worksheet comments = wb.sheets(layout::CommentSheet);
    comments.unprotect(password);
    replaceIn(comments, layout::CommentReferenceColumns, what, replacement);
    comments.protect(password);

    replaceIn(wb.sheets(layout::ReportSheet), layout::ReportReferenceColumns, what, replacement);
    wb.scrollWorkbookTabs(1);
    wb.sheets(layout::FirstClassSheet).select();
}

std::optional<int> shownReportClass(Workbook &wb)
{
    return classNumber(wb.sheets(layout::CommentSheet).range(layout::CommentClassCell).value2());
}

std::optional<QString> Check_Report_Class(Workbook &wb, const QString &choice, int *number)
{
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]?$"));
    const QString typed = choice.trimmed();
    const auto k = digits.match(typed).hasMatch() ? classNumber(typed.toInt()) : std::nullopt;
    if (!k)
        return QStringLiteral("任教班级要选 1 到 %1 之间的班号，现在是“%2”。").arg(layout::MaxClasses).arg(choice);
    if (!wb.hasSheet(layout::classSheetName(*k)))
        return QStringLiteral("工作表“%1”不存在，请先生成该班级。").arg(layout::classSheetName(*k));
    if (!shownReportClass(wb))
        return QStringLiteral("“%1”的 %2 没有给出当前显示的班号，无法切换班级。")
            .arg(layout::CommentSheet, layout::CommentClassCell);
    if (number)
        *number = *k;
    return std::nullopt;
}

bool Set_Up_Report_Cards(Workbook &wb, const QString &choice, const QString &teacher, QWidget *parent)
{
    int k = 0;
    if (const auto refusal = Check_Report_Class(wb, choice, &k)) {
        platform::msgBox(parent, *refusal, platform::ProgramTitle);
        return false;
    }
    const QString OLD = QString::number(*shownReportClass(wb));
    std::optional<ScreenHold> screen(std::in_place, wb);
    wb.sheets(layout::CommentSheet).range(layout::CommentTeacherCell).setValue(teacher);
    Switch_Report_Class(wb, OLD, QString::number(k));
    wb.save();
    screen.reset();  // the teacher reads the message over the finished sheet
    platform::msgBox(parent, ReportSetupSuccessMessage, platform::ProgramTitle);
    return true;
}

}  // namespace quorvane
