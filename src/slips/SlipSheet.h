#pragma once
// The sheet "成绩条" and the students' PDFs made from it. Each chosen class
// is a block of printed pages: a title row on top of every page (school,
// grade, exam, class), then slips of a header row, the student's row, the
// optional reference row, a blank row with a dashed line under it to cut
// along and a blank row that keeps the line off the next slip.
// Page breaks fall between slips only.

#include "SlipData.h"

#include <functional>

namespace quorvane::slips {

inline const QString SlipSheetName = QStringLiteral("成绩条");

// What a slip shows beyond the subjects in use and 总分.
struct SlipColumns {
    bool classRank = false;
    bool gradeRank = false;
    bool progress = false;   // 进退步: the set must have been compared
    bool reference = false;  // a row of the class's 平均分/最高分
};

// The header row of a slip: 学号, 姓名, the subjects, 总分, then the chosen columns.
QStringList slipHeaders(const SlipSet &set, const SlipColumns &columns);
// One student's row, as the sheet holds it (marks and ranks as numbers, "缺考").
CellRow slipRow(const SlipSet &set, const ClassSlips &cls, const SlipStudent &student, const SlipColumns &columns);
// The reference row: "平均/最高" under 姓名, "85.3/98" under each subject and 总分.
CellRow referenceRow(const SlipSet &set, const ClassSlips &cls, const SlipColumns &columns);
// "溪桥中学 初三 期中考试 3班 成绩条"
QString slipTitle(const SlipSet &set, int classNumber);

constexpr int SlipRowHeight = 620;  // 1/100 mm, every row of the sheet
// How many slips of `rowsPerSlip` rows (header, student, reference) go on
// one A4 page below its title.
int slipsPerPage(int rowsPerSlip);

// Where one student's slip stands (1-based rows): header to the student's
// or reference row, without the rows after it.
struct SlipPlace {
    const SlipStudent *student = nullptr;
    int firstRow = 0, lastRow = 0;
};
struct ClassPlace {
    int classNumber = 0;
    int titleRow = 0;  // the block's first title row
    QList<SlipPlace> slips;
};

struct SheetReport {
    enum Outcome { Written, NoStudents };
    Outcome outcome = Written;
    int slips = 0;
    QStringList leftOut;  // "3班 张三": students with a 学号 or 姓名 but no mark
    QString backup;       // the copy made before writing
    QList<ClassPlace> places;
    int lastColumn = 0;   // 1-based, of the widest class written
};

// Writes the slips of `classes` (class numbers; empty: all) onto "成绩条",
// made behind the last sheet when missing; blocks of other classes stay.
// Refuses with NoStudents before touching anything; otherwise backs the
// workbook file up first (a read-only workbook raises SpreadsheetError),
// writes, shows the sheet and saves.
SheetReport Write_Slip_Sheet(Workbook &wb, const SlipSet &set, const QList<int> &classes, const SlipColumns &columns);

struct PdfReport {
    enum Outcome { Written, NoStudents, FolderRefused };
    Outcome outcome = Written;
    int written = 0;
    int total = 0;
    bool cancelled = false;
    QStringList folders;  // one per class
    QString refusal;      // FolderRefused: why
    SheetReport sheet;
};

// Writes the sheet as above, then one PDF per student, "学号-姓名.pdf" in
// "成绩条-3班-期中考试" under `baseFolder`. `progress(done, total)` is asked
// after every file; false stops (files written stay). The sheet prints its
// used area again afterwards and the workbook is saved.
PdfReport Export_Slip_Pdfs(Workbook &wb, const SlipSet &set, const QList<int> &classes, const SlipColumns &columns,
                           const QString &baseFolder, const std::function<bool(int, int)> &progress = {});

QString sheetMessage(const SheetReport &report);
QString pdfMessage(const PdfReport &report);

}  // namespace quorvane::slips
