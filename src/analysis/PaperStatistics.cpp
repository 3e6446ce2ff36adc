#include "PaperStatistics.h"

#include "Layout.h"

#include <QRegularExpression>

namespace quorvane {

using namespace layout;

namespace {

// The 13 entries of the subject table, name and full mark side by side, as
// one block A29:D41 of "主界面".
const QString SubjectTableRange = QStringLiteral("A29:D41");

}  // namespace

std::optional<SubjectMatch> Find_Subject(Workbook &wb, const QString &subject)
{
    const CellTable table = wb.sheets(MainSheet).range(SubjectTableRange).values();
    std::optional<SubjectMatch> match;
    for (int entry = 1; entry <= AnalysisEntryCount; ++entry) {
        const CellRow &row = table[entry - 1];
        if (cellText(row[0]) == subject)
            match = SubjectMatch{subjectSlot(entry).column, row[3]};
    }
    return match;
}

std::optional<QString> Check_Paper_Inputs(Workbook &wb, const QString &classText, const QString &subject)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[1-9][0-9]{0,2}$"));
    const QVariant countValue = wb.sheets(MainSheet).range(ClassCountCell).value2();
    const int count = countValue.typeId() == QMetaType::Double ? int(std::lround(countValue.toDouble())) : 0;
    if (classText.isEmpty())
        return QStringLiteral("请先填写待查班级！");
    if (count < 1)
        return QStringLiteral("工作簿中还没有设置班级数！请先用“工具”→“设置”设置班级。");
    if (!wholeNumber.match(classText).hasMatch() || classText.toInt() > count ||
        !wb.hasSheet(classSheetName(classText)))
        return QStringLiteral("班级“%1”不存在！请输入 1 到 %2 之间的班级号（不要带空格）。")
            .arg(classText)
            .arg(count);
    const auto match = Find_Subject(wb, subject);
    if (subject.isEmpty() || !match)
        return QStringLiteral("科目“%1”不在科目列表中！请从列表中选择科目。").arg(subject);
    const QVariant &fullMark = match->fullMark;
    if (fullMark.isValid() && fullMark.typeId() != QMetaType::Double)
        return QStringLiteral("科目“%1”的满分“%2”不是数字！请先在“设置”中改正。").arg(subject, cellText(fullMark));
    return std::nullopt;
}

void Write_Paper_Statistics(Workbook &wb, const QString &classText, const QString &subject)
{
    const auto match = Find_Subject(wb, subject);
    if (!match)
        throw SpreadsheetError(QStringLiteral("科目“%1”不在科目列表中。").arg(subject));
    ScreenHold screen(wb);
    Worksheet rates = wb.sheets(RatesSheet);
    rates.range(RatesClassCell).setValue2(classText);
    rates.range(RatesSubjectCell).setValue2(subject);  // stored as text when it is not a number

    // Row 6: the full mark as read, then its fractions in double precision.
    const double fullMark = match->fullMark.isValid() ? match->fullMark.toDouble() : 0.0;
    CellRow thresholds{match->fullMark};
    for (double factor : ThresholdFactors)
        thresholds << fullMark * factor;
    rates.range(QStringLiteral("F6:P6")).setValues({thresholds});

    // The summary rows of the class sheet: c77 … c94 of the subject's column.
    Worksheet cls = wb.sheets(classSheetName(classText));
    const QString c = match->column;
    const CellTable summary =
        cls.range(QStringLiteral("%1%2:%1%3").arg(c).arg(SummaryFirstRow).arg(SummaryFirstRow + 17)).values();
    const auto at = [&](int row) { return summary[row - SummaryFirstRow][0]; };
    const CellTable classInfo = cls.range(QStringLiteral("B76:B77")).values();

    rates.range(QStringLiteral("A8:E8")).setValues({{at(77), at(78), at(79), at(80), at(81)}});
    rates.range(QStringLiteral("E9")).setValue2(classInfo[1][0]);  // B77: the exam
    rates.range(QStringLiteral("J9")).setValue2(classInfo[0][0]);  // B76: students in the class
    CellRow bands;
    for (int row = 84; row <= 94; ++row)
        bands << at(row);
    rates.range(QStringLiteral("F8:P8")).setValues({bands});

    rates.select();
}

}  // namespace quorvane
