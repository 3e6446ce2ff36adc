// "写评语" and "学生成绩单" show one class at a time. Every formula that takes
// something from the class names its sheet ('1班' in the template), so
// replacing "1班" by "k班" in the formula text of 写评语!A:B and 学生成绩单!B:M
// switches both sheets to class k.

#include "TemplateContent.h"

#include "Layout.h"
#include "ShownClass.h"

#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/table/CellAddress.hpp>

namespace quorvane::templ {

using namespace layout;

namespace {

const QString Shown = FirstClassSheet;  // the class the template shows

constexpr int CardRows = ReportCardRows;
constexpr int CardsPerPage = ReportCardsPerPage;
constexpr int CardColumns = 12;  // B:M
constexpr int RowHeight = 620;   // 1/100 mm

// A class-sheet value shown blank when the cell is empty (a plain reference
// would show 0).
QString shownValue(const QString &ref) { return QStringLiteral("IF(%1=\"\";\"\";%1)").arg(ref); }

// The formulas of the card of student n (1 … 72), CardRows × 12 cells of B:M.
// A card whose class row has neither a number nor a name shows nothing at all.
QList<QStringList> cardFormulas(int n)
{
    const int r = FirstStudentRow + n - 1;       // the student's row on the class sheet
    const int c = commentRow(n);                 // and on "写评语"
    auto cls = [&](const QString &column) { return sheetRef(Shown, QStringLiteral("$%1%2").arg(column).arg(r)); };
    const QString absent = QStringLiteral("AND(%1=\"\";%2=\"\")").arg(cls(QStringLiteral("B")), cls(QStringLiteral("D")));
    auto show = [&](const QString &expression) {
        return QStringLiteral("=IF(%1;\"\";%2)").arg(absent, expression);
    };
    auto label = [&](const QString &text) { return show(QStringLiteral("\"%1\"").arg(text)); };
    auto comment = [&](const QString &cell) { return show(shownValue(sheetRef(CommentSheet, cell))); };

    QList<QStringList> card(CardRows, QStringList(CardColumns, QString()));
    card[0][0] = show(QStringLiteral("%1&\" \"&%2&\"（\"&%3&\"）班 \"&%4&\" 成绩报告单\"")
                          .arg(sheetRef(MainSheet, QStringLiteral("$D$22")),
                               sheetRef(MainSheet, QStringLiteral("$D$24")), cls(QStringLiteral("C")),
                               sheetRef(MainSheet, QStringLiteral("$D$26"))));
    card[1] = {label(QStringLiteral("学号")),     show(shownValue(cls("B"))), QString(),
               label(QStringLiteral("姓名")),     show(shownValue(cls("D"))), QString(),
               label(QStringLiteral("班级名次")), show(shownValue(cls("E"))), label(QStringLiteral("年级名次")),
               show(shownValue(cls("A"))),         label(QStringLiteral("总分")), show(shownValue(cls("F")))};
    for (int slot = 1; slot <= SubjectCount; ++slot) {
        const QString column = subjectSlot(slot).column;
        const QString mark = cls(column);
        const QString full = sheetRef(MainSheet, QStringLiteral("$D$%1").arg(28 + slot));
        // A subject without a full mark is not taught, unless the student has a mark in it.
        card[2][slot - 1] = show(QStringLiteral("IF(OR(N(%1)>0;%2<>\"\");%3&\"\";\"\")")
                                     .arg(full, mark, sheetRef(Shown, QStringLiteral("$%1$2").arg(column))));
        card[3][slot - 1] = show(shownValue(mark));
    }
    card[4][0] = label(QStringLiteral("操行等第"));
    card[4][1] = comment(QStringLiteral("$D%1").arg(c));
    card[4][8] = label(QStringLiteral("班主任"));
    card[4][9] = comment(QStringLiteral("$E$2"));
    card[5][0] = label(QStringLiteral("评语"));
    card[5][1] = comment(QStringLiteral("$AM%1").arg(c));
    return card;
}

QString rows(const QString &columns, int first, int last)
{
    return QStringLiteral("%1%2:%3%4").arg(columns.section(u':', 0, 0)).arg(first).arg(columns.section(u':', 1, 1)).arg(last);
}

// The formats of card 1 (rows 1 … CardRows of B:M), merges included.
void formatFirstCard(Worksheet &sheet)
{
    auto at = [&](const QString &cols, int first, int last) { return sheet.range(rows(cols, first, last)); };
    const Range title = at(QStringLiteral("B:M"), 1, 1);
    merge(title);
    setBold(title);
    setFontSize(title, 13);
    setAlignment(title, true);
    const Range body = at(QStringLiteral("B:M"), 2, 9);  // row 10 parts the cards
    setGrid(body);
    setAlignment(body, true);
    merge(at(QStringLiteral("C:D"), 2, 2));
    merge(at(QStringLiteral("F:G"), 2, 2));
    merge(at(QStringLiteral("C:H"), 5, 5));
    merge(at(QStringLiteral("K:M"), 5, 5));
    merge(at(QStringLiteral("B:B"), 6, 9));
    const Range comment = at(QStringLiteral("C:M"), 6, 9);
    merge(comment);
    setWrapped(comment);
    setAlignment(comment, false, true);
    for (const Range &labels : {at(QStringLiteral("B:M"), 3, 3), at(QStringLiteral("B:B"), 5, 6),
                                at(QStringLiteral("J:J"), 5, 5)})
        setBold(labels);
}

// Copies the formats of rows [1, count] to the row after them, doubling the
// formatted block until it covers `total` rows.
void replicateFormats(Worksheet &sheet, int block, int total)
{
    uno::Reference<css::sheet::XCellRangeMovement> movement(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    const sal_Int16 index = sal_Int16(sheetIndexOf(sheet.impl()->sheet));
    for (int done = block; done < total;) {
        const int count = std::min(done, total - done);
        const css::table::CellRangeAddress source{index, 1, 0, CardColumns, count - 1};
        movement->copyRange(css::table::CellAddress{index, 1, done}, source);
        done += count;
    }
}

}  // namespace

void buildCommentSheetContent(Workbook &wb)
{
    Worksheet comments = wb.sheets(CommentSheet);
    comments.range(QStringLiteral("A1:E1"))
        .setValues({{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("序号"), QStringLiteral("操行等第"),
                     QStringLiteral("班主任")}});
    comments.range(QStringLiteral("AM1")).setValue(QStringLiteral("评语"));
    const QString last = QString::number(commentRow(MaxStudents));
    comments.range(QStringLiteral("A2:A") + last)
        .fillFormula(QStringLiteral("=") + shownValue(sheetRef(Shown, QStringLiteral("B3"))));
    comments.range(QStringLiteral("B2:B") + last)
        .fillFormula(QStringLiteral("=") + shownValue(sheetRef(Shown, QStringLiteral("D3"))));
    CellTable numbers;
    for (int n = 1; n <= MaxStudents; ++n)
        numbers << CellRow{n};
    comments.range(QStringLiteral("C2:C") + last).setValues(numbers);
    // The class shown, as a text the switch's Replace rewrites with the references.
    comments.range(CommentClassCell).setFormulas({{shownClassFormula(1)}});
    comments.range(QStringLiteral("C87")).setValue(QStringLiteral("← 当前显示的班级"));

    // Written by the comment editor while the sheet is protected.
    setLocked(comments.columns(QStringLiteral("D")), false);
    setLocked(comments.columns(QStringLiteral("AM")), false);
    setLocked(comments.range(CommentTeacherCell), false);

    setBold(comments.range(QStringLiteral("A1:AM1")));
    setAlignment(comments.range(QStringLiteral("A1:E") + last), true);
    setColumnWidth(comments.columns(QStringLiteral("A")), 1800);
    setColumnWidth(comments.columns(QStringLiteral("B")), 2200);
    setColumnWidth(comments.columns(QStringLiteral("C")), 1200);
    setColumnWidth(comments.columns(QStringLiteral("D:E")), 2200);
    setColumnsHidden(comments.columns(QStringLiteral("F:AL")));  // AM stands beside the teacher
    const Range text = comments.columns(QStringLiteral("AM"));
    setColumnWidth(text, 15000);
    setWrapped(text);
    setAlignment(text, false, true);
}

void buildReportCards(Workbook &wb)
{
    Worksheet cards = wb.sheets(ReportSheet);
    const int lastRow = MaxStudents * CardRows;
    formatFirstCard(cards);
    replicateFormats(cards, CardRows, lastRow);

    QList<QStringList> formulas;
    formulas.reserve(lastRow);
    for (int n = 1; n <= MaxStudents; ++n)
        formulas << cardFormulas(n);
    cards.range(QStringLiteral("B1:M%1").arg(lastRow)).setFormulas(formulas);

    setRowHeight(cards.range(QStringLiteral("A1:A%1").arg(lastRow)), RowHeight);
    setColumnWidth(cards.columns(QStringLiteral("A")), 400);
    setColumnWidth(cards.columns(QStringLiteral("B")), 1800);
    setColumnWidth(cards.columns(QStringLiteral("C:M")), 1450);
    // "班级名次" and "年级名次" need more than the other labels.
    setColumnWidth(cards.columns(QStringLiteral("H")), 1900);
    setColumnWidth(cards.columns(QStringLiteral("J")), 1900);
    setPrintArea(cards, QStringLiteral("B1:M%1").arg(lastRow));
    ownPageStyle(wb, cards, false, 1000);
    for (int first = CardsPerPage * CardRows + 1; first <= lastRow; first += CardsPerPage * CardRows)
        startNewPageAt(cards, first);
}

}  // namespace quorvane::templ
