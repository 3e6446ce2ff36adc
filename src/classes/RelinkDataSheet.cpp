/*
 * Links the blocks of "数据" to the class sheets by writing one formula per cell. Relink_Data_Sheet
 * checks that h24 holds a valid count N and that every class sheet from 1 to N exists. It then
 * unprotects "数据", links blocks 1 to N in one write, protects the sheet again and relinks the
 * comparison sheet. Each failure path leaves "数据" protected before rethrowing. The menu entry
 * saves only after a relink that did not throw.
 */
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

void Link_Data_Blocks(Worksheet &data, int firstClass, int lastClass)
{
    // An empty class range writes nothing.
    if (lastClass < firstClass)
        return;
    // B plus 17 letters reaches S, so 18 columns.
    const int columns = 18;  // B … S
    QStringList letters;
    for (int c = 0; c < columns; ++c)
        letters << QString(QChar(u'B' + c));
    QList<QStringList> formulas;
    formulas.reserve(MaxStudents * (lastClass - firstClass + 1));
    for (int k = firstClass; k <= lastClass; ++k) {
        QString name = classSheetName(k);
        // Doubles any apostrophe, because the name sits inside single quotes in the reference.
        name.replace(u'\'', QStringLiteral("''"));
        const QString sheet = QStringLiteral("$'") + name + QStringLiteral("'.");
        for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
            const QString number = QString::number(row);
            QStringList cells;
            cells.reserve(columns);
            for (const QString &letter : letters) {
                const QString cell = sheet + letter + number;
                // For 2班, row 3, column B this gives =IF(ISBLANK($'2班'.B3);"";$'2班'.B3), so an
                // empty source cell shows as empty text rather than as 0. Calc separates arguments
                // with semicolons.
                cells << QStringLiteral("=IF(ISBLANK(") + cell + QStringLiteral(");\"\";") + cell + u')';
            }
            formulas << cells;
        }
    }
    // The list holds MaxStudents rows for each class, matching the run of blocks from firstClass
    // to lastClass, which lie one under the other.
    data.range(QStringLiteral("B%1:S%2").arg(blockFirstRow(firstClass)).arg(blockLastRow(lastClass)))
        .setFormulas(formulas);
}

int Relink_Data_Sheet(Application &, Workbook &wb)
{
    Worksheet data = wb.sheets(DataSheet);
    const QString action = QStringLiteral("数据表没有重设");
    int classCount = 0;
    try {
        classCount = storedClassCount(wb, action);
        const QStringList sheets = wb.sheetNames();
        QStringList missing;
        // Collects every missing sheet, so one message names them all, e.g. “2班”“3班”.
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
        // Nothing has been unprotected yet; this only makes sure the sheet is left protected.
        ensureProtected(data);
        throw;
    }

    // The blocks of classes 1 to N lie one under the other: one write links
    // them all. Blocks of classes above N keep what they hold.
    ScreenHold screen(wb, ScreenHold::HoldCalculation);
    data.unprotect();
    try {
        Link_Data_Blocks(data, 1, classCount);
    } catch (const SpreadsheetError &) {
        ensureProtected(data);
        throw;
    }
    data.protect();
    // The comparison sheet is relinked to N only after "数据" has been written and protected.
    Link_Comparison_Sheet(wb, classCount);

    Worksheet ranking = wb.sheets(RankingSheet);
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
        // The save runs only when the relink returned normally. A relink that throws leaves the
        // file as it was last saved.
        classCount = Relink_Data_Sheet(*xlApp, *wb);
        wb->save();
    });
    if (done)
        platform::msgBox(parent, dataSheetResetMessage(classCount), platform::ProgramTitle);
}

}  // namespace quorvane
