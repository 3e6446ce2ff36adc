/*
 * Points the comment sheet and the report-card sheet at another class by replacing class-sheet
 * names in their reference columns, and sets up the report cards for the chosen class.
 * Check_Report_Class and Check_Report_Switch only read the workbook and return a refusal text.
 * Switch_Report_Classes takes snapshots of both sheets' columns, unprotects the comment sheet,
 * replaces the names and protects it again, and puts the snapshots back if any step throws.
 * Set_Up_Report_Cards also writes the teacher's name, fits the print range and saves, and restores
 * the name on failure. Failures travel as SpreadsheetError carrying the text shown to the teacher.
 */
#include "ReportCardSetup.h"

#include "Layout.h"
#include "MessageBox.h"
#include "ReportCardPrint.h"
#include "Settings.h"
#include "ShownClass.h"

#include <QRegularExpression>
#include <algorithm>

namespace quorvane {

using namespace layout;

namespace {

// Whether `text` occurs in the used part of `columns` of `sheet`, in any
// cell's content, formulas included (what Replace would find).
bool contains(const Worksheet &sheet, const QString &columns, const QString &text)
{
    // A sheet with no used row cannot hold the name, so nothing is read.
    const int last = sheet.lastUsedRow();
    if (last < 1)
        return false;
    // columns is given as "X:Y"; e.g. "A:C" with last used row 40 gives "A1:C40".
    const QString area = QStringLiteral("%1%3:%2%4")
                             .arg(columns.section(u':', 0, 0), columns.section(u':', 1, 1))
                             .arg(1)
                             .arg(last);
    // Formulas are read instead of values, so a name that appears only inside a formula still
    // counts.
    for (const QStringList &row : sheet.range(area).formulas())
        for (const QString &cell : row)
            if (cell.contains(text, Qt::CaseInsensitive))
                return true;
    return false;
}

// Two-digit classes first: their names hold the one-digit ones ("11班" holds "1班").
QList<int> replaceOrder(const QList<int> &olds, int NEW)
{
    // Drops NEW and any duplicates, so no class is replaced with itself. Example: olds {1, 11, 3}
    // and NEW 3 give {11, 1}. Replacing "1班" with "3班" first would have turned "11班" into "13班".
    QList<int> order;
    for (int k : olds)
        if (k != NEW && !order.contains(k))
            order << k;
    std::sort(order.begin(), order.end(), [](int a, int b) { return a > b; });
    return order;
}

int replaceIn(Worksheet sheet, const QString &columns, const QList<int> &olds, int NEW)
{
    sheet.select();
    Range selection = sheet.columns(columns);
    selection.select();
    int replaced = 0;
    for (int k : olds)
        replaced += selection.replace(classSheetName(k), classSheetName(NEW), Range::Part, false);
    return replaced;
}

// The contents of one sheet's class-naming columns as they stood before a
// switch, to be put back exactly when any step of it fails.
class ColumnsSnapshot {
public:
    ColumnsSnapshot(Worksheet sheet, const QString &columns)
        : sheet_(std::move(sheet)), firstColumn_(parseA1(columns.section(u':', 0, 0) + u'1').firstColumn + 1)
    {
        // With no used rows area_ stays empty, and restore does nothing.
        const int last = sheet_.lastUsedRow();
        if (last < 1)
            return;
        area_ = QStringLiteral("%1%3:%2%4")
                    .arg(columns.section(u':', 0, 0), columns.section(u':', 1, 1))
                    .arg(1)
                    .arg(last);
        contents_ = sheet_.range(area_).formulas();
    }

    // Writes back the cells that differ now, one call per run of them down
    // a column. What a Replace changed always names a class sheet, so it is
    // never a number that writing it back as typed could turn into another.
    void restore() const
    {
        if (area_.isEmpty())
            return;
        // The current contents are read once, then compared with the snapshot cell by cell.
        const QList<QStringList> now = sheet_.range(area_).formulas();
        const int columns = contents_.isEmpty() ? 0 : int(contents_.first().size());
        for (int c = 0; c < columns; ++c) {
            const QString letter = columnLetters(firstColumn_ + c);
            for (int r = 0; r < contents_.size();) {
                // value() returns an empty string past the end of now, so a sheet that has shrunk
                // is compared without going out of range.
                if (now.value(r).value(c) == contents_[r][c]) {
                    ++r;
                    continue;
                }
                const int first = r;
                QList<QStringList> run;
                // Example: rows 3 to 5 of column B differ, so one setFormulas call writes "B3:B5"
                // with three one-cell rows; first + 1 turns the zero-based index into a sheet row,
                // since the area starts at row 1.
                while (r < contents_.size() && now.value(r).value(c) != contents_[r][c])
                    run << QStringList{contents_[r++][c]};
                sheet_.range(QStringLiteral("%1%2:%1%3").arg(letter).arg(first + 1).arg(r)).setFormulas(run);
            }
        }
    }

private:
    Worksheet sheet_;
    int firstColumn_;
    QString area_;
    QList<QStringList> contents_;
};

QString notSwitched(const QString &why)
{
    // Used only for refusals given before any cell is written, so saying that nothing changed
    // holds.
    return platform::paragraphs({why, QStringLiteral("“%1”和“%2”都没有改动。").arg(CommentSheet, ReportSheet)});
}

void protectCommentSheet(Worksheet &sheet, const QString &password)
{
    try {
        // The hook runs inside the try, so a SpreadsheetError it throws gets the same message
        // naming the sheet.
        if (detail::beforeCommentSheetProtected)
            detail::beforeCommentSheetProtected();
        sheet.protect(password);
    } catch (const SpreadsheetError &e) {
        throw SpreadsheetError(QStringLiteral("“%1”表没能重新加上保护（%2）。").arg(CommentSheet, e.message()));
    }
}


// Both sheets' class-naming columns before a switch.
class ReportSheetsSnapshot {
public:
    explicit ReportSheetsSnapshot(Workbook &wb)
        : comments_(wb.sheets(CommentSheet), CommentReferenceColumns),
          cards_(wb.sheets(ReportSheet), ReportReferenceColumns), commentSheet_(wb.sheets(CommentSheet))
    {
    }

    // Puts both back and protects "写评语" again (unprotecting it first
    // unless it is open already); why the protection failed, if it did.
    std::optional<QString> restore() const
    {
        // Restoring writes cells on the comment sheet, so the sheet is unprotected first. A failed
        // re-protection is returned, not thrown, so the caller can still report the contents as
        // restored.
        const QString password = platform::worksheetPassword();
        Worksheet sheet = commentSheet_;
        if (sheet.isProtected())
            sheet.unprotect(password);
        comments_.restore();
        cards_.restore();
        try {
            protectCommentSheet(sheet, password);
        } catch (const SpreadsheetError &e) {
            return platform::paragraphs({e.message(), QStringLiteral("“%1”表现在没有保护；排除问题后再切换一次班级，"
                                                                     "本软件会重新保护它。").arg(CommentSheet)});
        }
        return std::nullopt;
    }

private:
    ColumnsSnapshot comments_, cards_;
    Worksheet commentSheet_;
};

// What the teacher is told when a step of a switch failed: why, and that
// both sheets are as they were (or what could not be put back).
QString undone(const ReportSheetsSnapshot &before, const QString &cause)
{
    // Collects paragraphs: the cause, then either "restored" with any protection note, or why
    // restoring failed.
    QStringList said{QStringLiteral("切换班级没有完成：%1").arg(cause)};
    try {
        const std::optional<QString> unprotected = before.restore();
        said << QStringLiteral("“%1”和“%2”已恢复原样，班级没有切换。").arg(CommentSheet, ReportSheet);
        if (unprotected)
            said << *unprotected;
    } catch (const SpreadsheetError &e) {
        said << QStringLiteral("“%1”和“%2”没能恢复原样（%3）。").arg(CommentSheet, ReportSheet, e.message());
    }
    return platform::paragraphs(said);
}

}  // namespace

std::optional<QString> Check_Report_Switch(Workbook &wb, const QList<int> &olds, int NEW, bool mustBeNamed)
{
    // Every check below only reads, so a refusal at any step leaves both sheets as they were.
    for (const QString &name : {CommentSheet, ReportSheet})
        if (!wb.hasSheet(name))
            return notSwitched(QStringLiteral("找不到工作表“%1”。").arg(name));
    Worksheet comments = wb.sheets(CommentSheet);
    Worksheet cards = wb.sheets(ReportSheet);
    // A non-empty text means the card columns cannot be written, and says why.
    const QString blocked = cards.columns(ReportReferenceColumns).writeBlocker();
    if (!blocked.isEmpty())
        return notSwitched(QStringLiteral("不能改写%1 请先取消“%2”的保护。").arg(blocked, ReportSheet));
    // The password is tested before anything changes, so a wrong one refuses here instead of
    // failing after a partial switch.
    if (!comments.acceptsPassword(platform::worksheetPassword()))
        return notSwitched(QStringLiteral("“%1”的保护密码与设置中的工作表密码不一致，无法取消保护。"
                                          "请在本软件的“工具”→“密码设置”中填写这张表现在的保护密码。")
                               .arg(CommentSheet));
    // When mustBeNamed is false the list is empty and no name is searched for.
    for (int k : mustBeNamed ? replaceOrder(olds, NEW) : QList<int>{}) {
        const QString name = classSheetName(k);
        for (const auto &[sheet, columns] : {std::pair{comments, CommentReferenceColumns},
                                             std::pair{cards, ReportReferenceColumns}}) {
            // Each old name must occur in both sheets' columns; one sheet lacking it refuses the
            // whole switch.
            if (!contains(sheet, columns, name))
                return notSwitched(QStringLiteral("“%1”的 %2 列中找不到对“%3”的引用，无法把它换成“%4”。")
                                       .arg(sheet.name(), columns, name, classSheetName(NEW)));
        }
    }
    return std::nullopt;
}

void Switch_Report_Classes(Workbook &wb, const QList<int> &olds, int NEW, bool mustBeNamed)
{
    if (const auto refusal = Check_Report_Switch(wb, olds, NEW, mustBeNamed))
        throw SpreadsheetError(*refusal);
    // When every old class equals NEW the order is empty: nothing is replaced, and only the tabs
    // and selection change.
    const QList<int> order = replaceOrder(olds, NEW);
    if (!order.isEmpty()) {
        // The snapshot is taken before the sheet is unprotected, so the contents it holds come
        // from before any write.
        const ReportSheetsSnapshot before(wb);
        Worksheet comments = wb.sheets(CommentSheet);
        const QString password = platform::worksheetPassword();
        comments.unprotect(password);
        try {
            const int replaced = replaceIn(comments, CommentReferenceColumns, order, NEW);
            const int onCards = replaceIn(wb.sheets(ReportSheet), ReportReferenceColumns, order, NEW);
            // Zero replacements in either sheet count as a failure, so the switch is undone
            // instead of half done.
            if (mustBeNamed && (replaced == 0 || onCards == 0))
                throw SpreadsheetError(QStringLiteral("替换没有改动任何引用。"));
            protectCommentSheet(comments, password);
        } catch (const SpreadsheetError &e) {
            // The cause is rethrown inside undone's text, which also reports whether the sheets
            // could be put back.
            throw SpreadsheetError(undone(before, e.message()));
        }
    }
    wb.scrollWorkbookTabs(1);
    wb.sheets(FirstClassSheet).select();
}

void Switch_Report_Class(Workbook &wb, const QString &OLD, const QString &NEW)
{
    bool oldOk = false, newOk = false;
    const int from = OLD.toInt(&oldOk), to = NEW.toInt(&newOk);
    if (!oldOk || !newOk)
        throw SpreadsheetError(notSwitched(QStringLiteral("班号“%1”或“%2”不是整数。").arg(OLD, NEW)));
    Switch_Report_Classes(wb, {from}, to);
}

std::optional<int> shownReportClass(Workbook &wb) { return shownReportClassOf(wb); }

std::optional<QString> Check_Report_Class(Workbook &wb, const QString &choice, int *number)
{
    // Only 1 to 99 written without leading zero or sign match, e.g. "07" or "+3" give 0 and are
    // refused by the range check.
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]?$"));
    const QString typed = choice.trimmed();
    const int value = digits.match(typed).hasMatch() ? typed.toInt() : 0;
    if (value < 1 || value > MaxClasses)
        return QStringLiteral("任教班级要选 1 到 %1 之间的班号，现在是“%2”。").arg(MaxClasses).arg(choice);
    if (!wb.hasSheet(classSheetName(value)))
        return QStringLiteral("工作表“%1”不存在，请先生成该班级。").arg(classSheetName(value));
    // Even a valid class cannot be switched to when the sheets' current class cannot be read.
    if (!shownReportClass(wb))
        return QStringLiteral("无法确定“%1”和“%2”现在显示的是哪个班（它们的公式指向不同的班级，或 %3 没有给出班号），无法切换班级。")
            .arg(CommentSheet, ReportSheet, CommentClassCell);
    if (number)
        *number = value;
    return std::nullopt;
}

bool Set_Up_Report_Cards(Workbook &wb, const QString &choice, const QString &teacher, QWidget *parent)
{
    int k = 0;
    std::optional<QString> refusal = Check_Report_Class(wb, choice, &k);
    // shownReportClass is read only after Check_Report_Class passed, and that check confirmed it
    // has a value.
    const int shown = refusal ? 0 : *shownReportClass(wb);
    if (!refusal)
        refusal = Check_Report_Switch(wb, {shown}, k);
    if (!refusal) {
        // The teacher cell's writability is checked too, so every refusal comes before the first
        // write.
        const QString blocked = wb.sheets(CommentSheet).range(CommentTeacherCell).writeBlocker();
        if (!blocked.isEmpty())
            refusal = QStringLiteral("班主任姓名写不进 %1").arg(blocked);
    }
    if (refusal) {
        platform::msgBox(parent, *refusal, platform::ProgramTitle);
        return false;
    }
    // Kept in an optional so the hold can end before the success message is shown.
    std::optional<ScreenHold> screen(std::in_place, wb);
    Range teacherCell = wb.sheets(CommentSheet).range(CommentTeacherCell);
    const QVariant teacherBefore = teacherCell.value();
    try {
        // The snapshot covers only the reference columns; the teacher cell's old value is kept
        // separately in teacherBefore.
        const ReportSheetsSnapshot before(wb);
        teacherCell.setValue(teacher);
        Switch_Report_Classes(wb, {shown}, k);  // puts the sheets back itself when it fails
        try {
            // A failure here comes after a completed switch, so undone puts the class references
            // back too.
            Fit_Report_Card_Print_Range(wb, k);
            wb.save();
        } catch (const SpreadsheetError &e) {
            throw SpreadsheetError(undone(before, e.message()));
        }
    } catch (const SpreadsheetError &) {
        try {
            // Any failure also returns the teacher cell to its old value before the original error
            // is rethrown.
            teacherCell.setValue(teacherBefore);
        } catch (const SpreadsheetError &) {
            // Calc has gone: the message says so already
        }
        throw;
    }
    screen.reset();  // the teacher reads the message over the finished sheet
    platform::msgBox(parent, ReportSetupSuccessMessage, platform::ProgramTitle);
    return true;
}

}  // namespace quorvane
