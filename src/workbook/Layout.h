#pragma once
// Where things live in the workbook. Every other part of the program names
// sheets, settings cells, class blocks and link formulas through this header.

#include <QString>
#include <array>

namespace quorvane::layout {

// Sheets addressed by name.
inline const QString MainSheet = QStringLiteral("主界面");
inline const QString DataSheet = QStringLiteral("数据");
inline const QString RankingSheet = QStringLiteral("排名");
inline const QString FirstClassSheet = QStringLiteral("1班");
inline const QString RatesSheet = QStringLiteral("各科率");
inline const QString CommentSheet = QStringLiteral("写评语");
inline const QString ReportSheet = QStringLiteral("学生成绩单");
inline const QString ComparisonSheet = QStringLiteral("各班对比");

// Sheet order of a fresh workbook; "1班" is fourth, so generated class sheets
// inserted before the fourth sheet line up as N班 … 2班, 1班.
inline const std::array<QString, 8> TemplateSheetOrder = {
    MainSheet, DataSheet, RankingSheet, FirstClassSheet, RatesSheet, ComparisonSheet, CommentSheet, ReportSheet};
constexpr int ClassSheetInsertPosition = 4;  // 1-based, as Sheets(n)

constexpr int MaxClasses = 15;
constexpr int MaxStudents = 72;

// Settings cells of "主界面".
inline const QString SchoolCell = QStringLiteral("d22");
inline const QString GradeCell = QStringLiteral("d24");
inline const QString ClassCountCell = QStringLiteral("h24");
inline const QString ExamCell = QStringLiteral("d26");
inline const QString GenerationMarkCell = QStringLiteral("Q1");  // cleared once classes are generated

// One subject slot: its name and full mark on "主界面" and its column on the
// class sheets. Slots 1–12 are the teacher's subjects; entry 13 is the total.
struct SubjectSlot {
    int slot;            // 1 … 13
    QString nameCell;    // a29 … a41
    QString markCell;    // d29 … d41
    QString column;      // G … R, F for the total
};
constexpr int SubjectCount = 12;
constexpr int AnalysisEntryCount = 13;
SubjectSlot subjectSlot(int slot);  // 1 … 13
QString subjectHeaderCell(int slot);  // row 2 of the slot's column on a class sheet, e.g. "G2"

// Defaults of the settings dialog (also what a fresh workbook holds).
inline const QString DefaultSchool = QStringLiteral("溪桥中学");
inline const QString DefaultGrade = QStringLiteral("初三");
inline const QString DefaultExam = QStringLiteral("期中考试");
constexpr int DefaultClassCount = 5;
struct SubjectDefault {
    const char16_t *name;
    int fullMark;
};
inline constexpr std::array<SubjectDefault, SubjectCount> SubjectDefaults = {{
    {u"语文", 100}, {u"数学", 100}, {u"外语", 100}, {u"政治", 100},
    {u"物理", 100}, {u"化学", 100}, {u"历史", 0}, {u"地理", 0},
    {u"生物", 0}, {u"音乐", 0}, {u"体育", 0}, {u"美术", 0},
}};
inline const QString TotalEntryName = QStringLiteral("总分");

// Class sheets.
QString classSheetName(int classNumber);               // 3 → "3班"
QString classSheetName(const QString &classText);      // "3" → "3班", taken as it stands
constexpr int FirstStudentRow = 3;
constexpr int LastStudentRow = 74;
inline const QString ClassMarksRange = QStringLiteral("B3:S74");       // what "数据" links to
inline const QString ClassNumberRange = QStringLiteral("C3:C74");
inline const QString ClassGradeRankRange = QStringLiteral("A3:A74");
inline const QString ClassGradeRankFirstCell = QStringLiteral("A3");
inline const QString SubjectHeaderRange = QStringLiteral("G2:R2");
inline const QString ClassStudentCountCell = QStringLiteral("B76");
inline const QString ClassExamNameCell = QStringLiteral("B77");
constexpr int SummaryFirstRow = 77;

// Blocks of "数据": class k occupies rows 3 + 72·(k−1) … 74 + 72·(k−1).
constexpr int blockFirstRow(int classNumber) { return 3 + MaxStudents * (classNumber - 1); }
constexpr int blockLastRow(int classNumber) { return 74 + MaxStudents * (classNumber - 1); }
QString blockLinkCell(int classNumber);  // "B3", "B75", … "B1011"
inline const QString DataRankRange = QStringLiteral("A3:A1082");
inline const QString DataClearRange = QStringLiteral("B4:S1082");

// The R1C1 formula written into A3 of class k's sheet (k = 2 … 15) so that
// column A shows column A of its block; empty for any other k.
QString classLinkFormula(int classNumber);

// "写评语" and "学生成绩单".
inline const QString CommentClassCell = QStringLiteral("A87");
inline const QString CommentTeacherCell = QStringLiteral("E2");
inline const QString CommentReferenceColumns = QStringLiteral("A:B");
inline const QString ReportReferenceColumns = QStringLiteral("B:M");
constexpr int commentRow(int studentNumber) { return studentNumber + 1; }
// Report cards: the card of student n takes rows (n−1)·10 + 1 … n·10 of
// columns B:M (the tenth row parts it from the next); four go to a page.
constexpr int ReportCardRows = 10;
constexpr int ReportCardsPerPage = 4;
constexpr int reportCardFirstRow(int studentNumber) { return (studentNumber - 1) * ReportCardRows + 1; }
constexpr int reportCardLastRow(int studentNumber) { return studentNumber * ReportCardRows; }

// "各科率".
inline const QString RatesClassCell = QStringLiteral("A3");
inline const QString RatesSubjectCell = QStringLiteral("G3");
inline const QString RatesBandChartData = QStringLiteral("E7:P8");  // what the score-band chart draws

}  // namespace quorvane::layout
