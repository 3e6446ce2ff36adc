#pragma once
// "导出成绩单PDF": the report cards of the class "学生成绩单" shows, as a PDF
// beside the workbook, opened for the teacher.

#include "Spreadsheet.h"

class QWidget;

namespace quorvane {

// "成绩单-3班-期中考试.pdf": the exam name with the characters a file name
// cannot hold replaced by "_".
QString reportCardPdfName(int classNumber, const QString &exam);

struct ReportCardPdf {
    QString path;     // the file written; empty when refused
    int cards = 0;    // one per student
    QString refusal;  // why nothing was written
};

// Fits the print range to the shown class's students and writes their cards
// with Calc's PDF export. Refuses, writing nothing, when the shown class is
// unknown, has no students or the folder cannot be written; a failing write
// raises SpreadsheetError. A workbook that was saved stays saved.
ReportCardPdf Export_Report_Cards_Pdf(Workbook &wb);

// The menu command: exports, then opens the PDF; says plainly what went wrong.
void Export_Report_Cards_Pdf_Command(QWidget *owner);

}  // namespace quorvane
