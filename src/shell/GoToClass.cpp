/*
 * Turns the teacher's typed answer into a class sheet to select. Go_To_Class reads the class count
 * from the main sheet, asks the question, and hands the answer to Go_To_Class_Sheet. That function
 * sorts the answer with Read_Class_Answer and then either selects the sheet or shows one of the
 * message texts built here. Nothing is written to the workbook.
 */
#include "GoToClass.h"

#include "Layout.h"
#include "MessageBox.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace quorvane {

QString goToClassPrompt()
{
    return platform::paragraphs({QStringLiteral(" 选择班级，输入成绩！"),
                                 QStringLiteral(" 请输入您需要输入成绩的班级：                ")});
}

QString overCountMessage()
{
    return platform::paragraphs({QStringLiteral("您好！输入错误!"), QStringLiteral("您输入的班级不存在! "),
                                 QStringLiteral(" 请确定一下您设置的班级数!  ")});
}

QString notAClassMessage(int classCount)
{
    if (classCount < 1)
        return platform::paragraphs({QStringLiteral("您好！输入错误!"),
                                     QStringLiteral("您还没有设置班级，请先用“工具”→“设置”设置班级数!")});
    return platform::paragraphs(
        {QStringLiteral("您好！输入错误!"),
         QStringLiteral("请输入班级号：1 到 %1 之间的整数。").arg(classCount)});
}

QString missingClassSheetMessage(const QString &sheetName)
{
    return platform::paragraphs(
        {QStringLiteral("没有找到工作表“%1”!").arg(sheetName),
         QStringLiteral("工作簿中的班级表与设置的班级数不符，请检查工作簿，或用“工具”→“设置”重新设置班级。")});
}

ClassAnswer Read_Class_Answer(const std::optional<QString> &answer, int classCount)
{
    if (!answer)
        return {};
    // Full-width digits from a Chinese input method read like plain ones.
    const QString text = answer->normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty())
        return {};
    // Accepts only an optional sign and a decimal number ("3", "+3", "3.", ".5"), so text and
    // exponent forms such as "1e2" read as NotAClass.
    static const QRegularExpression plainNumber(QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)$)"));
    if (!plainNumber.match(text).hasMatch())
        return {ClassAnswer::NotAClass};
    const double number = text.toDouble();
    // The count test comes before the whole-number test. With a count of 5: "3" gives Class 3, "6"
    // and "7.5" give OverCount, and "0", "-1" and "2.5" give NotAClass. With a count of 0, every
    // positive number reads as OverCount.
    if (number > classCount)
        return {ClassAnswer::OverCount};
    if (number < 1 || number != std::floor(number))
        return {ClassAnswer::NotAClass};
    return {ClassAnswer::Class, int(number)};
}

int Class_Count(const Workbook &book)
{
    const QVariant value = book.sheets(layout::MainSheet).range(layout::ClassCountCell).value();
    bool ok = false;
    // Text cells are trimmed and parsed, and other cell types are converted directly, so " 4 " and
    // 4 both give 4.
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                               : value.toDouble(&ok);
    // A failed conversion, infinity or NaN reads as no classes set up.
    if (!ok || !std::isfinite(number))
        return 0;
    const double limit = std::numeric_limits<int>::max();
    // Clamping to the int range before conversion keeps huge values from overflowing. Under the
    // default rounding mode, 4.4 gives 4 and 2.5 gives 2.
    return int(std::nearbyint(std::clamp(number, -limit, limit)));
}

void Go_To_Class_Sheet(QWidget *parent, Workbook &book, int classCount, const std::optional<QString> &answer)
{
    const ClassAnswer read = Read_Class_Answer(answer, classCount);
    switch (read.kind) {
    case ClassAnswer::Nothing:
        return;
    case ClassAnswer::OverCount:
        platform::msgBox(parent, overCountMessage(), platform::PlainTitle);
        return;
    case ClassAnswer::NotAClass:
        platform::msgBox(parent, notAClassMessage(classCount), platform::PlainTitle);
        return;
    case ClassAnswer::Class:
        break;
    }
    const QString sheetName = layout::classSheetName(read.classNumber);
    // A valid class number can still lack its sheet when the saved count and the workbook
    // disagree, so the teacher gets a message instead of a selection attempt.
    if (!book.hasSheet(sheetName)) {
        platform::msgBox(parent, missingClassSheetMessage(sheetName), platform::PlainTitle);
        return;
    }
    book.sheets(sheetName).select();
}

void Go_To_Class(QWidget *parent, Workbook &book)
{
    // The count is read before the question, and the answer is judged against that value.
    const int classCount = Class_Count(book);
    const auto answer = platform::inputBox(parent, goToClassPrompt(), platform::PlainTitle);
    Go_To_Class_Sheet(parent, book, classCount, answer);
}

}  // namespace quorvane
