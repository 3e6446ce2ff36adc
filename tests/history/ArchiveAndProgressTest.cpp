// Archiving exams on "历次考试" and comparing the current marks with one of
// them on "进退步", on a workbook of two linked classes.

#include "ArchiveExam.h"
#include "FileHash.h"
#include "HistoryWorkbook.h"
#include "MessageBox.h"
#include "PdfPages.h"
#include "Printing.h"
#include "Progress.h"
#include "SheetTools.h"

#include <QDir>
#include <QFileInfo>

namespace quorvane::history {
namespace {

using namespace layout;
using test::Pupil;

const QDate September(2026, 9, 20), November(2026, 11, 8);

// Exam A: 周九 is absent from both subjects, 孙八 from 数学.
const QList<Pupil> ExamA = {
    {1, 101, QStringLiteral("张三"), 90, 90},  {1, 102, QStringLiteral("李四"), 80, 80},
    {1, 103, QStringLiteral("王五"), 70, 70},  {1, QStringLiteral("007"), QStringLiteral("赵六"), 60, 60},
    {2, 201, QStringLiteral("钱七"), 85, 85},  {2, 202, QStringLiteral("孙八"), 100, {}},
    {2, 203, QStringLiteral("周九"), {}, {}},
};
// Exam B: 李四 absent now, 吴十 new, 张三 and 王五 tied.
const QList<Pupil> ExamB = {
    {1, 101, QStringLiteral("张三"), 75, 75},  {1, 102, QStringLiteral("李四"), {}, {}},
    {1, 103, QStringLiteral("王五"), 75, 75},  {1, QStringLiteral("007"), QStringLiteral("赵六"), 100, 100},
    {2, 201, QStringLiteral("钱七"), 80, 80},  {2, 202, QStringLiteral("孙八"), 90, 90},
    {2, 208, QStringLiteral("吴十"), 95, 95},
};

class History : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        test::setUpClasses(app(), workbook(), 2);
        test::typeMarks(workbook(), 2, ExamA);
    }
    CellTable archive(const QString &range) { return workbook().sheets(ArchiveSheet).range(range).values(); }
    int backups() const
    {
        return int(QDir(QFileInfo(path()).dir().filePath(QStringLiteral("backups"))).entryList(QDir::Files).size());
    }
    void archiveOrFail(const QString &exam, const QDate &date, bool replace = false)
    {
        const ArchiveReport r = Archive_Exam(workbook(), exam, date, replace);
        ASSERT_EQ(r.outcome, ArchiveReport::Archived) << archiveMessage(r).toStdString();
    }
};

TEST_F(History, ArchiveKeepsValuesOfEveryStudentWithATotal)
{
    const ArchiveReport r = Archive_Exam(workbook(), QStringLiteral("月考"), September, false);
    ASSERT_EQ(r.outcome, ArchiveReport::Archived);
    EXPECT_EQ(r.written, 6);
    EXPECT_EQ(backups(), 1);
    EXPECT_FALSE(r.backup.isEmpty());

    Workbook &book = workbook();
    EXPECT_EQ(book.sheetNames().last(), ArchiveSheet);
    EXPECT_TRUE(book.sheets(ArchiveSheet).isProtected());
    EXPECT_TRUE(book.saved());
    const CellTable header = archive(QStringLiteral("A1:J1"));
    EXPECT_EQ(header[0][0], QVariant(QStringLiteral("考试名称")));
    EXPECT_EQ(header[0][7], QVariant(QStringLiteral("年级名次")));
    EXPECT_EQ(header[0][8], QVariant(QStringLiteral("语文")));

    // Grade ranks: 张三 180, 钱七 170, 李四 160, 王五 140, 赵六 120, 孙八 100.
    const CellTable rows = archive(QStringLiteral("A2:J8"));
    const CellTable expected = {
        {QStringLiteral("月考"), QStringLiteral("2026-09-20"), 1.0, 101.0, QStringLiteral("张三"), 180.0, 1.0, 1.0, 90.0, 90.0},
        {QStringLiteral("月考"), QStringLiteral("2026-09-20"), 1.0, 102.0, QStringLiteral("李四"), 160.0, 2.0, 3.0, 80.0, 80.0},
        {QStringLiteral("月考"), QStringLiteral("2026-09-20"), 1.0, 103.0, QStringLiteral("王五"), 140.0, 3.0, 4.0, 70.0, 70.0},
        {QStringLiteral("月考"), QStringLiteral("2026-09-20"), 1.0, QStringLiteral("007"), QStringLiteral("赵六"), 120.0, 4.0, 5.0, 60.0, 60.0},
        {QStringLiteral("月考"), QStringLiteral("2026-09-20"), 2.0, 201.0, QStringLiteral("钱七"), 170.0, 1.0, 2.0, 85.0, 85.0},
        {QStringLiteral("月考"), QStringLiteral("2026-09-20"), 2.0, 202.0, QStringLiteral("孙八"), 100.0, 2.0, 6.0, 100.0, QVariant()},
        CellRow(10, QVariant()),  // 周九 had no total
    };
    EXPECT_EQ(rows, expected);
    // Values, not formulas.
    EXPECT_FALSE(book.sheets(ArchiveSheet).range(QStringLiteral("F2")).formula().startsWith(u'='));

    // On disk, after an .xls round trip, the text 学号 keeps its zeros.
    reload();
    EXPECT_EQ(archive(QStringLiteral("D5")), CellTable{{QStringLiteral("007")}});
    const QList<ArchivedExam> exams = archivedExams(workbook());
    ASSERT_EQ(exams.size(), 1);
    EXPECT_EQ(exams[0].name, QStringLiteral("月考"));
    EXPECT_EQ(exams[0].date, QStringLiteral("2026-09-20"));
    EXPECT_EQ(exams[0].students, 6);
}

TEST_F(History, ProgressComparesTheCurrentMarksWithAnArchivedExam)
{
    archiveOrFail(QStringLiteral("月考"), September);
    test::typeMarks(workbook(), 2, ExamB);
    workbook().sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("期中"));
    archiveOrFail(QStringLiteral("期中"), November);
    reload();  // everything below from the .xls on disk

    const ProgressReport r = Analyse_Progress(workbook(), QStringLiteral("月考"), 3);
    ASSERT_EQ(r.outcome, ProgressReport::Written);
    EXPECT_EQ(r.students, 6);  // 李四 is absent now
    EXPECT_EQ(r.newStudents, 1);
    EXPECT_EQ(r.classes, 2);

    Worksheet sheet = workbook().sheets(ProgressSheet);
    EXPECT_EQ(workbook().sheetNames().last(), ProgressSheet);
    EXPECT_EQ(workbook().activeSheet().name(), ProgressSheet);
    const CellTable t = sheet.range(QStringLiteral("A1:I16")).values();
    EXPECT_TRUE(t[0][0].toString().contains(QStringLiteral("对比：月考（2026-09-20）")));
    EXPECT_EQ(t[3][0], QVariant(QStringLiteral("1班")));
    EXPECT_EQ(t[4][5], QVariant(QStringLiteral("进退步")));
    // Each student's rise is the earlier grade rank less the current one, and
    // the class rise the same for class ranks; most risen first.
    const QStringList classOne = {QStringLiteral("赵六"), QStringLiteral("王五"), QStringLiteral("张三")};
    for (int i = 0; i < 3; ++i) {
        const CellRow &row = t[5 + i];
        EXPECT_EQ(row[1].toString(), classOne[i]);
        EXPECT_EQ(row[5].toDouble(), row[4].toDouble() - row[3].toDouble()) << i;
        EXPECT_EQ(row[8].toDouble(), row[7].toDouble() - row[6].toDouble()) << i;
    }
    EXPECT_EQ(t[5], (CellRow{QStringLiteral("007"), QStringLiteral("赵六"), 200.0, 1.0, 5.0, 4.0, 1.0, 4.0, 3.0}));
    // 张三 and 王五 tie at 150: both fifth in the grade, second in the class.
    EXPECT_EQ(t[6], (CellRow{103.0, QStringLiteral("王五"), 150.0, 5.0, 4.0, -1.0, 2.0, 3.0, 1.0}));
    EXPECT_EQ(t[7], (CellRow{101.0, QStringLiteral("张三"), 150.0, 5.0, 1.0, -4.0, 2.0, 1.0, -1.0}));
    EXPECT_EQ(t[8], (CellRow{QStringLiteral("进步人数"), 1.0, QStringLiteral("退步人数"), 2.0, QStringLiteral("最大进步"), 4.0,
                             QStringLiteral("赵六"), QVariant(), QVariant()}));
    EXPECT_EQ(t[10][0], QVariant(QStringLiteral("2班")));
    EXPECT_EQ(t[12][1], QVariant(QStringLiteral("孙八")));
    EXPECT_EQ(t[12][5], QVariant(3.0));
    EXPECT_EQ(t[13][1], QVariant(QStringLiteral("钱七")));
    EXPECT_EQ(t[14], (CellRow{208.0, QStringLiteral("吴十"), 190.0, 2.0, QVariant(), QStringLiteral("新"), 1.0, QVariant(),
                              QStringLiteral("新")}));
    EXPECT_EQ(t[15][1], QVariant(1.0));
    EXPECT_EQ(t[15][3], QVariant(1.0));

    // Rises and falls of 3 places or more are coloured; the rest are not.
    auto fill = [&](const QString &cell) { return fillColour(sheet.range(cell)); };
    EXPECT_EQ(fill(QStringLiteral("F6")), std::optional<quint32>(0xC6EFCE));  // 赵六 +4
    EXPECT_EQ(fill(QStringLiteral("A13")), std::optional<quint32>(0xC6EFCE)); // 孙八 +3
    EXPECT_EQ(fill(QStringLiteral("I8")), std::optional<quint32>(0xFFC7CE));  // 张三 −4
    EXPECT_EQ(fill(QStringLiteral("F7")), std::nullopt);                       // 王五 −1
    EXPECT_EQ(fill(QStringLiteral("F14")), std::nullopt);                      // 钱七 −2

    // A second analysis rewrites the sheet: nothing of the first one is left.
    ASSERT_EQ(Analyse_Progress(workbook(), QStringLiteral("期中"), 50).outcome, ProgressReport::Written);
    const CellTable again = sheet.range(QStringLiteral("A1:I16")).values();
    EXPECT_TRUE(again[0][0].toString().contains(QStringLiteral("对比：期中")));
    EXPECT_EQ(again[5][5], QVariant(0.0));
    EXPECT_EQ(fill(QStringLiteral("F6")), std::nullopt);
    EXPECT_EQ(workbook().sheetNames().count(ProgressSheet), 1);
}

TEST_F(History, SameNameIsReplacedOnlyWhenAskedAndKeepsItsPlace)
{
    archiveOrFail(QStringLiteral("月考"), September);
    test::typeMarks(workbook(), 2, ExamB);
    archiveOrFail(QStringLiteral("期中"), November);
    const QByteArray before = test::fileHash(path());

    const ArchiveReport asked = Archive_Exam(workbook(), QStringLiteral(" 月考 "), September, false);
    EXPECT_EQ(asked.outcome, ArchiveReport::NameTaken);
    EXPECT_EQ(asked.replaced, 6);
    EXPECT_EQ(asked.takenDate, QStringLiteral("2026-09-20"));
    EXPECT_TRUE(archiveMessage(asked).contains(QStringLiteral("替换")));
    EXPECT_EQ(test::fileHash(path()), before);
    EXPECT_EQ(backups(), 2);

    const ArchiveReport replaced = Archive_Exam(workbook(), QStringLiteral("月考"), September.addDays(1), true);
    ASSERT_EQ(replaced.outcome, ArchiveReport::Archived);
    EXPECT_EQ(replaced.replaced, 6);
    EXPECT_EQ(replaced.written, 6);
    // The new 月考 rows stand where the old ones stood, before 期中.
    const CellTable names = archive(QStringLiteral("A2:E14"));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(names[i][0], QVariant(QStringLiteral("月考"))) << i;
        EXPECT_EQ(names[i][1], QVariant(QStringLiteral("2026-09-21"))) << i;
    }
    EXPECT_EQ(names[1][4], QVariant(QStringLiteral("王五")));  // 李四 is absent now
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(names[i][0], QVariant(QStringLiteral("期中"))) << i;
    EXPECT_EQ(names[12], CellRow(5, QVariant()));
    EXPECT_EQ(archivedExams(workbook()).size(), 2);
}

TEST_F(History, RefusalsChangeNothing)
{
    // No exam name; then no student with a total.
    EXPECT_EQ(Archive_Exam(workbook(), QStringLiteral("  "), September, false).outcome, ArchiveReport::EmptyName);
    test::typeMarks(workbook(), 2, {{1, 101, QStringLiteral("张三"), {}, {}}});
    EXPECT_EQ(Archive_Exam(workbook(), QStringLiteral("月考"), September, false).outcome, ArchiveReport::NoStudents);
    EXPECT_FALSE(workbook().hasSheet(ArchiveSheet));
    EXPECT_EQ(backups(), 0);
    EXPECT_EQ(Analyse_Progress(workbook(), QStringLiteral("月考"), 50).outcome, ProgressReport::NoArchive);

    // An archive nearly as long as an .xls sheet can be: 6 more rows do not fit.
    test::typeMarks(workbook(), 2, ExamA);
    archiveOrFail(QStringLiteral("月考"), September);
    Worksheet sheet = workbook().sheets(ArchiveSheet);
    sheet.unprotect();
    sheet.range(QStringLiteral("A8:A65531")).setValues(CellTable(65524, CellRow{QStringLiteral("旧考试")}));
    sheet.protect();
    workbook().save();
    const QByteArray full = test::fileHash(path());
    const ArchiveReport r = Archive_Exam(workbook(), QStringLiteral("期中"), November, false);
    EXPECT_EQ(r.outcome, ArchiveReport::TooManyRows);
    EXPECT_EQ(r.rowsNeeded, 65537);
    EXPECT_TRUE(archiveMessage(r).contains(QStringLiteral("65536")));
    EXPECT_EQ(test::fileHash(path()), full);
    EXPECT_EQ(backups(), 1);

    // An archive protected with a password is refused before the backup, so
    // refusals never push real backups out of the ten kept.
    sheet.unprotect();
    sheet.protect(QStringLiteral("学校的密码"));
    workbook().save();
    const QByteArray locked = test::fileHash(path());
    const ArchiveReport refused = Archive_Exam(workbook(), QStringLiteral("期中"), November, false);
    EXPECT_EQ(refused.outcome, ArchiveReport::Locked);
    EXPECT_TRUE(archiveMessage(refused).contains(QStringLiteral("密码保护")));
    EXPECT_EQ(test::fileHash(path()), locked);
    EXPECT_EQ(backups(), 1);
    sheet.unprotect(QStringLiteral("学校的密码"));

    // One row fewer and the six rows fit exactly: the last one is row 65536.
    sheet.range(QStringLiteral("A65531")).clearContents();
    sheet.protect();
    const ArchiveReport exact = Archive_Exam(workbook(), QStringLiteral("期中"), November, false);
    ASSERT_EQ(exact.outcome, ArchiveReport::Archived) << archiveMessage(exact).toStdString();
    EXPECT_EQ(exact.rowsNeeded, XlsRowLimit);
    EXPECT_EQ(archive(QStringLiteral("A65530:A65536")),
              (CellTable{{QStringLiteral("旧考试")}} + CellTable(6, CellRow{QStringLiteral("期中")})));
    EXPECT_EQ(backups(), 2);
    // Replacing 月考 frees its rows, so the same marks fit under that name.
    EXPECT_EQ(Archive_Exam(workbook(), QStringLiteral("月考"), September, true).outcome, ArchiveReport::Archived);
    EXPECT_EQ(Analyse_Progress(workbook(), QStringLiteral("期末"), 50).outcome, ProgressReport::UnknownExam);
}

// A full class of 72 beside a small one: each class prints on a page of its
// own, the long one made smaller to fit rather than spilling onto a page
// without its class label and column headers.
TEST_F(History, FullClassPrintsOnOnePage)
{
    auto pupils = [](int shift) {
        QList<Pupil> list;
        for (int i = 0; i < 72; ++i) {
            const int mark = 30 + (i * 7 + shift) % 71;
            list << Pupil{1, 1000 + i, QStringLiteral("学生%1").arg(i + 1), mark, mark};
        }
        list << Pupil{2, 2001, QStringLiteral("钱七"), 85, 85};
        return list;
    };
    test::typeMarks(workbook(), 2, pupils(0));
    archiveOrFail(QStringLiteral("月考"), September);
    test::typeMarks(workbook(), 2, pupils(23));
    ASSERT_EQ(Analyse_Progress(workbook(), QStringLiteral("月考"), 10).outcome, ProgressReport::Written);

    const Worksheet sheet = workbook().sheets(ProgressSheet);
    EXPECT_EQ(rowBreaks(sheet), QList<int>{80});  // 2班's label, after 1班's rows 3–79
    EXPECT_EQ(printTitleRows(sheet), QStringLiteral("1:2"));
    const QString pdf = QFileInfo(path()).dir().filePath(QStringLiteral("进退步.pdf"));
    exportSheetPdf(workbook(), sheet, pdf);
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    if (const QString keep = qEnvironmentVariable("QUORVANE_PRINT_PREVIEWS"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + QStringLiteral("/progress-72.pdf"));
        QFile::copy(pdf, keep + QStringLiteral("/progress-72.pdf"));
    }
}

// Equal rises are ordered by the current grade rank, whatever order the
// students stand in on their class sheet.
TEST(ProgressOrder, EqualRisesByCurrentRank)
{
    auto s = [](const QString &id, double gradeRank) {
        StudentResult r;
        r.classNumber = 1;
        r.studentId = id;
        r.name = id;
        r.total = 100;
        r.gradeRank = gradeRank;
        r.classRank = gradeRank;
        return r;
    };
    // id, rank now, rank before: rises 3, 3, 0, 3, 5, and one new student.
    const QList<StudentResult> now = {s(QStringLiteral("甲"), 9), s(QStringLiteral("乙"), 5), s(QStringLiteral("丙"), 1),
                                      s(QStringLiteral("丁"), 2), s(QStringLiteral("戊"), 7), s(QStringLiteral("新"), 3)};
    const QList<StudentResult> before = {s(QStringLiteral("甲"), 12), s(QStringLiteral("乙"), 8), s(QStringLiteral("丙"), 1),
                                         s(QStringLiteral("丁"), 5), s(QStringLiteral("戊"), 12)};
    const QList<ClassProgress> classes = Compare_Results(now, before);
    ASSERT_EQ(classes.size(), 1);
    QStringList order;
    for (const ProgressRow &r : classes[0].rows)
        order << r.now.name;
    EXPECT_EQ(order, (QStringList{QStringLiteral("戊"), QStringLiteral("丁"), QStringLiteral("乙"), QStringLiteral("甲"),
                                  QStringLiteral("丙"), QStringLiteral("新")}));
}

// Matching by 学号 and, failing that, by name within the class.
TEST(StudentMatching, IdFirstThenUniqueNameInTheClass)
{
    auto s = [](int k, const QVariant &id, const QString &name) {
        StudentResult r;
        r.classNumber = k;
        r.studentId = id;
        r.name = name;
        return r;
    };
    const QList<StudentResult> before = {
        s(1, QStringLiteral("301"), QStringLiteral("甲")),   // 0
        s(2, QStringLiteral("998"), QStringLiteral("丙")),   // 1
        s(3, QVariant(), QStringLiteral("丁")),              // 2
        s(3, QVariant(), QStringLiteral("丁")),              // 3
        s(4, QStringLiteral("1001"), QStringLiteral("庚")),  // 4
        s(1, QStringLiteral("500"), QStringLiteral("己")),   // 5
        s(6, QStringLiteral("777"), QStringLiteral("辛")),   // 6
    };
    struct Case {
        StudentResult now;
        int expected;
        const char *why;
    };
    const QList<Case> cases = {
        {s(1, QStringLiteral("301"), QStringLiteral("甲")), 0, "学号 301 twice now: by name"},
        {s(1, QStringLiteral("301"), QStringLiteral("乙")), -1, "学号 301 twice now, name unknown"},
        {s(2, QStringLiteral("999"), QStringLiteral("丙")), 1, "学号 changed: by name"},
        {s(3, QVariant(), QStringLiteral("丁")), -1, "two 丁 in class 3 before"},
        {s(5, 1001.0, QStringLiteral("庚")), 4, "number and text 学号 alike, class changed"},
        {s(1, QStringLiteral("500"), QStringLiteral("戊")), 5, "学号 wins over the name"},
        {s(1, QVariant(), QStringLiteral("己")), -1, "己's earlier row is taken by 学号 500"},
        {s(6, QStringLiteral(" 777 "), QStringLiteral("辛")), 6, "spaces around the 学号"},
    };
    QList<StudentResult> now;
    for (const Case &c : cases)
        now << c.now;
    const StudentMatcher matcher(now, before);
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(matcher.match(i), cases[i].expected) << cases[i].why;
}

}  // namespace
}  // namespace quorvane::history
