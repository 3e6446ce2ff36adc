/*
 * Finds which rows of a class sheet hold students and shapes the report-card sheet's printing
 * around them. presentStudents reads columns B to D of the student rows in one call.
 * Fit_Report_Card_Print_Range uses that list to unhide every card, hide the cards of empty rows
 * before the last student, place page breaks and end the print area at the last student's card.
 */
#include "ReportCardPrint.h"

#include "Layout.h"
#include "Printing.h"

namespace quorvane {

using namespace layout;

QList<int> presentStudents(Workbook &wb, int classNumber)
{
    // 学号, 班级 and 姓名 of every student row, in one call.
    const CellTable rows = wb.sheets(classSheetName(classNumber))
                               .range(QStringLiteral("B%1:D%2").arg(FirstStudentRow).arg(LastStudentRow))
                               .values();
    QList<int> students;
    // Column 0 is 学号 (B) and column 2 is 姓名 (D); i + 1 is the sequence number, so the sheet row
    // FirstStudentRow is student 1.
    for (int i = 0; i < rows.size(); ++i)
        if (!cellText(rows[i].value(0)).trimmed().isEmpty() || !cellText(rows[i].value(2)).trimmed().isEmpty())
            students << i + 1;
    return students;
}

QList<int> Fit_Report_Card_Print_Range(Workbook &wb, int classNumber)
{
    const QList<int> students = presentStudents(wb, classNumber);
    Worksheet cards = wb.sheets(ReportSheet);
    // With no students lastCard is 1: the loop below hides nothing and the print area covers only
    // the first card.
    const int lastCard = students.isEmpty() ? 1 : students.last();

    setRowsHidden(cards.range(QStringLiteral("A1:A%1").arg(reportCardLastRow(MaxStudents))), false);
    // Cards of empty rows between students: hidden, run by run.
    for (int n = 1; n < lastCard;) {
        if (students.contains(n)) {
            ++n;
            continue;
        }
        const int first = n;
        while (n < lastCard && !students.contains(n))
            ++n;
        setRowsHidden(cards.range(QStringLiteral("A%1:A%2").arg(reportCardFirstRow(first)).arg(reportCardLastRow(n - 1))),
                      true);
    }
    QList<int> pageStarts;
    // Breaks count present students only: with four per page, the cards of students[4],
    // students[8] and so on start new pages.
    for (int i = ReportCardsPerPage; i < students.size(); i += ReportCardsPerPage)
        pageStarts << reportCardFirstRow(students[i]);
    setRowBreaks(cards, pageStarts);
    setPrintArea(cards, QStringLiteral("B1:M%1").arg(reportCardLastRow(lastCard)));
    return students;
}

}  // namespace quorvane
