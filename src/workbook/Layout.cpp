/*
 * Turns layout numbers into workbook places: subject slots into their settings cells on the main
 * sheet and their column on class sheets, class numbers into sheet names and into the link cells
 * of their block on the data sheet, and class numbers into the fixed R1C1 link formulas for their
 * sheets.
 */
#include "Layout.h"

#include <stdexcept>

namespace quorvane::layout {

SubjectSlot subjectSlot(int slot)
{
    if (slot < 1 || slot > AnalysisEntryCount)
        throw std::out_of_range("subject slot out of range");
    // Slot 1 gives row 29, so cells a29 and d29 and column G; slot 12 gives row 40 and column R;
    // slot 13, the total, gives row 41 and column F.
    const int row = 28 + slot;
    const QString column = slot == AnalysisEntryCount ? QStringLiteral("F")
                                                      : QString(QChar(u'G' + slot - 1));
    return {slot, QStringLiteral("a%1").arg(row), QStringLiteral("d%1").arg(row), column};
}

QString subjectHeaderCell(int slot)
{
    return subjectSlot(slot).column + QStringLiteral("2");
}

QString classSheetName(int classNumber)
{
    return QString::number(classNumber) + QStringLiteral("班");
}

QString classSheetName(const QString &classText)
{
    return classText + QStringLiteral("班");
}

QString blockLinkCell(int classNumber)
{
    return QStringLiteral("B") + QString::number(blockFirstRow(classNumber));
}

QString classLinkFormula(int classNumber)
{
    // Entry k−2 belongs to class k, and its row offset is 72·(k−1), the distance from a class
    // sheet's row to the same row of that class's block: class 2 gets R[72], class 3 gets R[144].
    static const std::array<const char16_t *, 14> formulas = {
        u"=数据!R[72]C",  u"=数据!R[144]C", u"=数据!R[216]C", u"=数据!R[288]C",
        u"=数据!R[360]C", u"=数据!R[432]C", u"=数据!R[504]C", u"=数据!R[576]C",
        u"=数据!R[648]C", u"=数据!R[720]C", u"=数据!R[792]C", u"=数据!R[864]C",
        u"=数据!R[936]C", u"=数据!R[1008]C",
    };
    // Class 1 and anything outside 2 … 15 get an empty string, since the table only covers classes
    // 2 to 15.
    if (classNumber < 2 || classNumber > MaxClasses)
        return {};
    return QString::fromUtf16(formulas[classNumber - 2]);
}

}  // namespace quorvane::layout
