#include "PaperStatistics.h"

#include "Charts.h"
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

namespace {

// A full mark as a number: a number, numeric text ("100", " 120 "), or
// nothing for an empty cell; any other text is not a full mark.
std::optional<double> fullMarkNumber(const QVariant &fullMark, bool *usable)
{
    *usable = true;
    if (!fullMark.isValid())
        return std::nullopt;
    if (fullMark.typeId() == QMetaType::Double)
        return fullMark.toDouble();
    bool ok = false;
    const double n = fullMark.toString().trimmed().toDouble(&ok);
    *usable = ok;
    return ok ? std::optional<double>(n) : std::nullopt;
}

QString summaryRange(const QString &column)
{
    return QStringLiteral("%1%2:%1%3").arg(column).arg(SummaryFirstRow).arg(SummaryFirstRow + 17);
}

}  // namespace

std::variant<PaperInputs, QString> Read_Paper_Inputs(Workbook &wb, const QString &classText, const QString &subject)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[1-9][0-9]{0,2}$"));
    if (classText.isEmpty())
        return QStringLiteral("请先填写待查班级！");
    // A class is there when its sheet is, whatever the count in h24 says.
    if (!wholeNumber.match(classText).hasMatch() || !wb.hasSheet(classSheetName(classText))) {
        const QString count = cellText(wb.sheets(MainSheet).range(ClassCountCell).value2());
        return QStringLiteral("班级“%1”不存在！请输入已有班级工作表的班级号%2（不要带空格）。")
            .arg(classText, count.isEmpty() ? QString() : QStringLiteral("（1 到 %1）").arg(count));
    }
    const auto match = Find_Subject(wb, subject);
    if (subject.isEmpty() || !match)
        return QStringLiteral("科目“%1”不在科目列表中！请从列表中选择科目。").arg(subject);
    bool usable = false;
    fullMarkNumber(match->fullMark, &usable);
    if (!usable)
        return QStringLiteral("科目“%1”的满分“%2”不是数字！请先在“设置”中改正。").arg(subject, cellText(match->fullMark));
    // An error in the class's summary would be copied as a blank: name it instead.
    Worksheet cls = wb.sheets(classSheetName(classText));
    Range info = cls.range(QStringLiteral("B76:B77"));
    Range summary = cls.range(summaryRange(match->column));
    QStringList errors = info.errorCells();
    errors << summary.errorCells();
    if (!errors.isEmpty())
        return QStringLiteral("“%1”的统计单元格 %2 显示错误值（如 #DIV/0!、#REF!），试卷分析没有写入。请先在 Calc 中检查这些单元格的公式。")
            .arg(classSheetName(classText), errors.join(QStringLiteral("、")));
    return PaperInputs{classText, subject, *match, summary.values(), info.values()};
}

std::optional<QString> Check_Paper_Inputs(Workbook &wb, const QString &classText, const QString &subject)
{
    auto read = Read_Paper_Inputs(wb, classText, subject);
    if (const QString *refusal = std::get_if<QString>(&read))
        return *refusal;
    return std::nullopt;
}

void Write_Paper_Statistics(Workbook &wb, const QString &classText, const QString &subject)
{
    const auto match = Find_Subject(wb, subject);
    if (!match)
        throw SpreadsheetError(QStringLiteral("科目“%1”不在科目列表中。").arg(subject));
    Worksheet cls = wb.sheets(classSheetName(classText));
    Write_Paper_Statistics(wb, PaperInputs{classText, subject, *match, cls.range(summaryRange(match->column)).values(),
                                           cls.range(QStringLiteral("B76:B77")).values()});
}

void Write_Paper_Statistics(Workbook &wb, const PaperInputs &inputs)
{
    // A handful of writes: Calc is not held for them (holding and letting go
    // of a visible Calc costs more than the writes).
    Worksheet rates = wb.sheets(RatesSheet);
    // Single cells are written as one-cell blocks: the same typed values
    // as setValue2, one call fewer each.
    rates.range(RatesClassCell).setValues({{inputs.classText}});
    rates.range(RatesSubjectCell).setValues({{inputs.subject}});  // stored as text when it is not a number

    // Row 6: the full mark, then its fractions in double precision.
    bool usable = false;
    const auto number = fullMarkNumber(inputs.match.fullMark, &usable);
    const double fullMark = number.value_or(0.0);
    CellRow thresholds{number ? QVariant(fullMark) : inputs.match.fullMark};
    for (double factor : ThresholdFactors)
        thresholds << fullMark * factor;
    rates.range(QStringLiteral("F6:P6")).setValues({thresholds});

    // The summary rows of the class sheet: c77 … c94 of the subject's column.
    // Row 8 in one write: A8:E8 the counts, average, highest, lowest and
    // pass rate (c77 … c81), F8:P8 the students in each score band (c84 … c94).
    const auto at = [&](int row) { return inputs.summary[row - SummaryFirstRow][0]; };
    CellRow bands;
    for (int row = 84; row <= 94; ++row)
        bands << at(row);
    rates.range(QStringLiteral("A8:P8")).setValues({CellRow{at(77), at(78), at(79), at(80), at(81)} + bands});
    rates.range(QStringLiteral("E9")).setValues({{inputs.classInfo[1][0]}});  // B77: the exam
    rates.range(QStringLiteral("J9")).setValues({{inputs.classInfo[0][0]}});  // B76: students in the class
    double largestBand = 0;
    for (const QVariant &count : bands)
        largestBand = std::max(largestBand, count.toDouble());
    setCountAxis(rates, RatesBandChartData, largestBand);  // a workbook without the chart goes without

    rates.select();
}

}  // namespace quorvane
