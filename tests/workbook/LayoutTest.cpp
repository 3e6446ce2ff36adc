/*
 * Checks the layout helpers without starting Calc. It covers where each class's 72-row block sits
 * on 数据 and the R1C1 formula that links a class sheet to that block. It also covers the cells of
 * each subject slot, reading and writing A1 addresses, and how typed text becomes a number or
 * stays text. Each test calls the helpers directly and compares the results with values worked out
 * by hand.
 */
#include "Layout.h"
#include "Spreadsheet.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::layout;

TEST(Layout, ClassBlocksAndLinkFormulas)
{
    struct Case { int k; int first; int last; const char *link; const char16_t *formula; const char16_t *sheet; };
    // Block k spans 72 rows starting at 3 + 72·(k−1), so k = 15 gives rows 1011 to 1082. Its link
    // cell is column B of the block's first row. Class 1, at offset zero, gets an empty formula.
    const Case cases[] = {
        {1, 3, 74, "B3", u"", u"1班"},
        {2, 75, 146, "B75", u"=数据!R[72]C", u"2班"},
        {3, 147, 218, "B147", u"=数据!R[144]C", u"3班"},
        {15, 1011, 1082, "B1011", u"=数据!R[1008]C", u"15班"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(blockFirstRow(c.k), c.first);
        EXPECT_EQ(blockLastRow(c.k), c.last);
        EXPECT_EQ(blockLinkCell(c.k), QString::fromLatin1(c.link));
        EXPECT_EQ(classLinkFormula(c.k), QString::fromUtf16(c.formula));
        EXPECT_EQ(classSheetName(c.k), QString::fromUtf16(c.sheet));
    }
    EXPECT_TRUE(classLinkFormula(16).isEmpty());
    // Every literal's offset is 72·(k−1).
    for (int k = 2; k <= MaxClasses; ++k)
        EXPECT_EQ(classLinkFormula(k), QStringLiteral("=数据!R[%1]C").arg(72 * (k - 1)));
}

TEST(Layout, SubjectSlots)
{
    // Slot i uses A(28+i) and D(28+i). Its column runs from G at slot 1 to R at slot 12, and slot
    // 13 falls back to F.
    EXPECT_EQ(subjectSlot(1).nameCell, "a29");
    EXPECT_EQ(subjectSlot(1).markCell, "d29");
    EXPECT_EQ(subjectSlot(1).column, "G");
    EXPECT_EQ(subjectSlot(12).nameCell, "a40");
    EXPECT_EQ(subjectSlot(12).column, "R");
    EXPECT_EQ(subjectSlot(13).nameCell, "a41");
    EXPECT_EQ(subjectSlot(13).markCell, "d41");
    EXPECT_EQ(subjectSlot(13).column, "F");
    EXPECT_EQ(subjectHeaderCell(3), "I2");
    EXPECT_THROW(subjectSlot(0), std::out_of_range);
}

TEST(A1, ParsesCellsRangesAndColumnsInAnyCase)
{
    // parseA1 gives zero-based positions and ignores case, so d22 becomes row 21, column 3.
    const CellArea d22 = parseA1("d22");
    EXPECT_EQ(d22.firstRow, 21);
    EXPECT_EQ(d22.firstColumn, 3);
    EXPECT_EQ(a1Address(parseA1("A29")), a1Address(parseA1("a29")));
    const CellArea block = parseA1("B3:S74");
    EXPECT_EQ(block.lastColumn - block.firstColumn + 1, 18);
    EXPECT_EQ(block.lastRow - block.firstRow + 1, 72);
    // A whole-column range starts at row 0. AM is zero-based column 38 here, while columnLetters
    // counts from one, so 39 prints as AM.
    const CellArea am = parseA1("AM:AM");
    EXPECT_EQ(am.firstColumn, 38);
    EXPECT_EQ(am.firstRow, 0);
    EXPECT_EQ(columnLetters(39), "AM");
    for (const char *bad : {"", "1A", "B", "A0", "B3:", "数据!A1"})
        EXPECT_THROW(parseA1(QString::fromUtf8(bad)), SpreadsheetError) << bad;
}

TEST(TypedValue, NumbersAsTypedEverythingElseText)
{
    EXPECT_EQ(typedValue("100"), QVariant(100.0));
    EXPECT_EQ(typedValue(" 98.5 "), QVariant(98.5));
    EXPECT_EQ(typedValue("-3"), QVariant(-3.0));
    EXPECT_EQ(typedValue("1e2"), QVariant(100.0));
    for (const char *text : {"=1+1", "=HYPERLINK(\"x\")", "溪桥中学", "", "          ", "1班", "3,5"})
        EXPECT_EQ(typedValue(QString::fromUtf8(text)), QVariant(QString::fromUtf8(text))) << text;
}
