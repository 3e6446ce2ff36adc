// Importing a roster and exam marks from the school's files.

#include "Backup.h"
#include "Columns.h"
#include "FileErrors.h"
#include "FileHash.h"
#include "ImportCommands.h"
#include "ImportDialog.h"
#include "ImportFixtures.h"
#include "ImportPlan.h"
#include "ImportWorkbook.h"
#include "MessageBox.h"
#include "OwnSession.h"
#include "SourceFile.h"
#include "../comments/ClassSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace quorvane;
using namespace quorvane::import;
using namespace quorvane::layout;
using quorvane::test::gb18030;
using quorvane::test::pictureBytes;
using quorvane::test::writeBytes;
using quorvane::test::writeSpreadsheet;

namespace {

// Subject numbers are what Map_Columns puts in its targets: {Field::Subject, 3} means 外语. 数学 is
// out of 120, the rest out of 100.
const QList<Subject> DefaultSubjects = {{1, QStringLiteral("语文"), 100}, {2, QStringLiteral("数学"), 120},
                                        {3, QStringLiteral("外语"), 100}, {4, QStringLiteral("政治"), 100},
                                        {5, QStringLiteral("物理"), 100}};

// The kind of each finding, in the plan's order, so a whole list can be compared at once.
QList<Finding::Kind> kinds(const ImportPlan &plan)
{
    QList<Finding::Kind> out;
    for (const Finding &f : plan.findings)
        out << f.kind;
    return out;
}
// The file row of each finding, in the same order as kinds().
QList<int> fileRows(const ImportPlan &plan)
{
    QList<int> out;
    for (const Finding &f : plan.findings)
        out << f.fileRow;
    return out;
}

TEST(ImportColumns, ClassNumbersMarksAndHeaders)
{
    // Only the class digits count, full-width or in brackets too: 2023级7班 gives 7, not 2023; a
    // cell without digits, such as 实验班, gives no class.
    const std::vector<std::pair<QString, std::optional<int>>> classes = {
        {"3", 3}, {"03", 3}, {"3班", 3}, {"初二(3)班", 3}, {"初二３班", 3}, {"初二（12）班", 12},
        {"2023级7班", 7}, {"", std::nullopt}, {"实验班", std::nullopt}};
    for (const auto &[cell, k] : classes)
        EXPECT_EQ(classNumberOf(cell), k) << cell.toStdString();

    // Empty cells and the marks 缺考, 缺, - and / are absences; 良 and 9O, with a letter O, are
    // invalid; full-width digits and a full-width point read as numbers.
    const std::vector<std::tuple<QString, Mark::Kind, double>> marks = {
        {"95", Mark::Number, 95}, {" 87.5 ", Mark::Number, 87.5}, {"９０", Mark::Number, 90}, {"0", Mark::Number, 0},
        {"", Mark::Absent, 0}, {"缺考", Mark::Absent, 0}, {"缺", Mark::Absent, 0}, {"-", Mark::Absent, 0},
        {"/", Mark::Absent, 0}, {"良", Mark::Invalid, 0}, {"9O", Mark::Invalid, 0}, {"=A1", Mark::Invalid, 0},
        // Plain decimals only: what a spreadsheet or C would read as a number is not a mark.
        {"1e2", Mark::Invalid, 0}, {"1E2", Mark::Invalid, 0}, {"0x5A", Mark::Invalid, 0}, {"1,000", Mark::Invalid, 0},
        {"inf", Mark::Invalid, 0}, {"nan", Mark::Invalid, 0}, {"9 5", Mark::Invalid, 0}, {"87.", Mark::Number, 87},
        {".5", Mark::Number, 0.5}, {"-3", Mark::Number, -3}, {"８７．５", Mark::Number, 87.5}};
    for (const auto &[cell, kind, value] : marks) {
        const Mark m = parseMark(cell);
        EXPECT_EQ(m.kind, kind) << cell.toStdString();
        // The value is compared only for numbers; for absent and invalid marks it is not checked.
        if (kind == Mark::Number)
            EXPECT_EQ(m.value, value) << cell.toStdString();
    }

    // Exact names first, then aliases; 总分 and 名次 known but ignored; a
    // second column naming a taken target is ignored.
    const QStringList header = {"考号", "姓 名", "班级", "语文", "英语", "道德与法治", "总分", "名次", "备注", "学号"};
    // Mapped in order: 考号 gives the number, 姓 名 with its space the name, 英语 the alias of subject 3
    // and 道德与法治 that of subject 4; 学号 at the end finds the number already taken by 考号 and maps to
    // nothing.
    const QList<ColumnTarget> mapped = Map_Columns(header, DefaultSubjects);
    const QList<ColumnTarget> expected = {{Field::Number}, {Field::Name}, {Field::Class}, {Field::Subject, 1},
                                          {Field::Subject, 3}, {Field::Subject, 4}, {}, {}, {}, {}};
    EXPECT_EQ(mapped, expected);
    // The header is the first row with two known names, not a title row above it.
    EXPECT_EQ(Find_Header_Row({{"初二期中考试成绩表"}, {"", "语文成绩单"}, {"学号", "姓名", "数学"}}, DefaultSubjects), 2);

    // A first row that is a student, not a header: a 学号-like number and a name.
    const std::vector<std::pair<QStringList, bool>> firstRows = {
        {{"20260101", "陈静", "95"}, true}, {{"0101", "张三"}, true}, {{"学号", "姓名", "语文"}, false},
        {{"20260101", "陈静", "语文"}, false}, {{"张三", "95", "88"}, false}, {{"初二期中考试成绩表"}, false},
        {{"20260101", "", "95"}, false}};
    for (const auto &[row, student] : firstRows)
        EXPECT_EQ(Looks_Like_Student_Row(row, DefaultSubjects), student) << row.join(',').toStdString();

    // Digit-only keys drop leading zeros and turn full-width digits into ASCII, so 0301 and 301
    // are one student; with a letter in front, A0301 and A301 stay apart.
    EXPECT_EQ(studentKey("0301"), studentKey("301"));
    EXPECT_EQ(studentKey("２０２３０３０１"), QStringLiteral("20230301"));
    EXPECT_NE(studentKey("A0301"), studentKey("A301"));
}

TEST(ImportColumns, TextEncodingAndSeparator)
{
    // A UTF-8 byte-order mark decides the encoding; UTF-8 without one is still recognised.
    EXPECT_EQ(detectTextEncoding("\xEF\xBB\xBF" + QStringLiteral("学号").toUtf8()), "UTF-8");
    EXPECT_EQ(detectTextEncoding(QStringLiteral("学号,姓名").toUtf8()), "UTF-8");
    // The same text in GB18030 is no valid UTF-8 and is detected as GB18030.
    EXPECT_EQ(detectTextEncoding(gb18030(QStringLiteral("学号,姓名\n0101,张三"))), "GB18030");
    // Big5 and Shift-JIS read as GB18030 are stray private-use characters; a
    // picture is control bytes. Clean GB18030 and UTF-16 bring no warning.
    const QString traditional = QStringLiteral("學號,姓名,班級,國文\n20260101,陳靜,1班,95\n20260102,林明的,1班,88\n");
    const QByteArray big5 = QStringEncoder("Big5").encode(traditional);
    // Big5 is recognised on its own; read as Big5 it decodes back to the same text with no
    // warning.
    EXPECT_EQ(detectTextEncoding(big5), "Big5");
    EXPECT_EQ(decodeText(big5, "Big5"), traditional);
    EXPECT_TRUE(textEncodingWarning(big5, "Big5").isEmpty());
    // Read as GB18030 the same bytes bring a warning whose opening words the dialog tests also
    // check.
    EXPECT_TRUE(textEncodingWarning(big5, "GB18030").startsWith(QStringLiteral("文件看起来不是 GB18030 编码的文本")))
        << textEncodingWarning(big5, "GB18030").toStdString();
    const QByteArray png = pictureBytes();
    // The picture warns under whatever encoding is detected for it.
    EXPECT_FALSE(textEncodingWarning(png, detectTextEncoding(png)).isEmpty());
    // Traditional characters written in GB18030 are in the right encoding, so there is no warning.
    EXPECT_TRUE(textEncodingWarning(gb18030(traditional), "GB18030").isEmpty());
    const QString simplified = QStringLiteral("学号,姓名\n0101,张三\n");
    QByteArray utf16le = QStringEncoder(QStringEncoder::Utf16LE).encode(simplified);
    QByteArray utf16be = QStringEncoder(QStringEncoder::Utf16BE).encode(simplified);
    // UTF-16 is found with a little-endian byte-order mark and without any mark in either byte
    // order, and decodes to the same text.
    for (const QByteArray &bytes : {QByteArray("\xFF\xFE") + utf16le, utf16le, utf16be}) {
        EXPECT_EQ(detectTextEncoding(bytes), "UTF-16");
        EXPECT_EQ(decodeText(bytes, "UTF-16"), simplified);
        EXPECT_TRUE(textEncodingWarning(bytes, "UTF-16").isEmpty());
    }

    EXPECT_EQ(detectSeparator("学号\t姓名\t语文\n1\t张三\t90\n"), u'\t');
    // The semicolon wins even though a field holds 90,5 with a comma.
    EXPECT_EQ(detectSeparator("学号;姓名;语文\n1;张三;90,5\n"), u';');
    EXPECT_EQ(detectSeparator("学号,姓名,语文\n1,张三,90\n"), u',');
}

// The cause first, in the teacher's words; the system's text only after it in brackets.
TEST(ImportFiles, FileErrorsSayTheCauseInChinese)
{
    QTemporaryDir dir;
    QFile missing(dir.filePath("missing.csv"));
    // The file is never created, so opening it to read fails.
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    // A QFile on the temporary folder itself, which fileReadProblem must name as a folder.
    QFile folder(dir.path());
    QFile intoNowhere(dir.filePath("no-such-folder/清单.csv"));
    EXPECT_FALSE(intoNowhere.open(QIODevice::WriteOnly));
    // On Linux /dev/full opens for writing but fails every write for lack of space; the flush
    // pushes the buffered 64 KiB out so the failure shows.
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    const bool written = full.write(QByteArray(1 << 16, 'x')) >= 0 && full.flush();
    EXPECT_FALSE(written);
    const std::vector<std::pair<QString, QString>> cases = {
        {fileReadProblem(missing), "文件不存在"},
        {fileReadProblem(folder), "这是一个文件夹"},
        {fileWriteProblem(intoNowhere), "文件夹不存在"},
        {fileWriteProblem(full), "写入失败，磁盘可能已满"}};
    for (const auto &[text, cause] : cases) {
        EXPECT_TRUE(text.startsWith(cause)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(u'）')) << text.toStdString();  // Qt's own words, kept in brackets
    }
}

// A workbook state of three classes with MaxStudents empty rows each, every row holding
// SubjectCount invalid marks; a class listed in occupied gets a name in its first row and so holds
// a student.
WorkbookState threeClasses(QList<int> occupied = {})
{
    WorkbookState state;
    state.classCount = 3;
    state.subjects = DefaultSubjects;
    for (int k = 1; k <= 3; ++k) {
        ClassRoster r;
        for (int i = 0; i < MaxStudents; ++i) {
            r.numbers << QString();
            r.names << QString();
            r.marks << QList<QVariant>(SubjectCount);
        }
        if (occupied.contains(k))
            r.names[0] = QStringLiteral("老生");
        state.classes.insert(k, r);
    }
    return state;
}

TEST(ImportPlanning, RosterRefusesAnOverfullClassAndMarksOccupiedOnes)
{
    SourceTable table;
    table.rows << QStringList{"学号", "姓名", "班级"};
    for (int i = 1; i <= 73; ++i)
        table.rows << QStringList{QString::number(100 + i), QStringLiteral("学生%1").arg(i), "1班"};
    // After the 73 students of 1班: a 3班 student, a row with a class and no one in it, and an empty
    // row.
    table.rows << QStringList{"301", "张三", "3班"} << QStringList{"", "", "2"} << QStringList{"" , "", ""};
    // Header row 0 and chosen class 0: the 班级 column decides each row's class.
    ImportChoices choices{ImportKind::Roster, 0, Map_Columns(table.rows[0], DefaultSubjects), 0};

    const ImportPlan plan = Make_Import_Plan(table, choices, threeClasses({3}));
    // Only 3班 is planned: 1班 is refused whole for its 73 students and 2班 gets no one.
    ASSERT_EQ(plan.classes.size(), 1);
    EXPECT_EQ(plan.classes[0].classNumber, 3);
    EXPECT_TRUE(plan.classes[0].occupied);
    ASSERT_EQ(plan.findings.size(), 2);
    // File rows count from 1 with the header as row 1, so student n sits on row n + 1; the finding
    // points at the first student past the limit of 72.
    EXPECT_EQ(plan.findings[0].fileRow, 74);  // the 73rd student of 1班
    EXPECT_EQ(plan.findings[0].classNumber, 1);
    EXPECT_TRUE(plan.findings[0].detail.contains("73")) << plan.findings[0].detail.toStdString();
    // Row 75 is 张三; the empty row 77 after it brings no finding.
    EXPECT_EQ(plan.findings[1].fileRow, 76);  // a row with a class but no one in it
    // The findings as CSV begin with a UTF-8 byte-order mark.
    EXPECT_TRUE(Findings_Csv(plan).startsWith("\xEF\xBB\xBF"));
}

TEST(ImportPlanning, MismatchedNumberAndNameRowsWaitForTheTeacher)
{
    WorkbookState state = threeClasses();
    // 李雷 has no 学号 in the workbook, so the file's row for him can only match by name.
    const QList<std::pair<QString, QString>> class1 = {{"20260105", "陈静"}, {"20260106", "王芳"}, {"", "李雷"},
                                                       {"20260108", "韩梅"}};
    for (int i = 0; i < class1.size(); ++i) {
        state.classes[1].numbers[i] = class1[i].first;
        state.classes[1].names[i] = class1[i].second;
    }
    state.classes[2].numbers[0] = QStringLiteral("20260201");
    // The workbook's name has a space that the file's 张伟 lacks.
    state.classes[2].names[0] = QStringLiteral("张 伟");
    SourceTable table;
    table.rows = {{"学号", "姓名", "班级", "数学"},
                  {"20260105", "王芳", "1班", "120"},    // the 学号 is 陈静's
                  {"20260106", "王芳", "2班", "110"},    // right student, wrong class
                  {"20260199", "韩梅", "1班", "100"},    // 韩梅 has another 学号
                  {"20260107", "李雷", "1班", "1e2"},    // 李雷 has no 学号 yet: a match by name
                  {"20260201", "张伟", "2", "缺考"},     // the same name, spaced otherwise
                  {"20260108", "韩梅", "1", "120.5"}};  // the row that is right, mark above 120
    ImportChoices choices{ImportKind::Marks, 0, Map_Columns(table.rows[0], DefaultSubjects), 0};

    // Index 1 of a marks row is 数学, the second subject; a class missing from the plan returns a
    // marker string, so the comparison fails visibly.
    const auto mathsOf = [](const ImportPlan &plan, int k, int row) {
        for (const ClassPlan &c : plan.classes)
            if (c.classNumber == k)
                return c.marks[row][1];
        return QVariant(QStringLiteral("class not written"));
    };
    const ImportPlan careful = Make_Import_Plan(table, choices, state);
    // Five findings in file order; 张伟's row is not among them, as the name matches despite the
    // space and 缺考 is an absence.
    EXPECT_EQ(kinds(careful), QList<Finding::Kind>({Finding::NumberMismatch, Finding::NumberMismatch,
                                                    Finding::NameMismatch, Finding::Problem, Finding::Problem}));
    EXPECT_EQ(careful.findings[0].detail,
              QStringLiteral("学号 20260105 在工作簿里是 陈静，文件里是 王芳；这一行不导入"));
    EXPECT_TRUE(careful.findings[1].detail.contains(QStringLiteral("在工作簿里在 1班，文件里是 2班")))
        << careful.findings[1].detail.toStdString();
    EXPECT_TRUE(careful.findings[2].detail.contains(QStringLiteral("学号是 20260108，文件里是 20260199")))
        << careful.findings[2].detail.toStdString();
    EXPECT_TRUE(careful.findings[3].detail.contains(QStringLiteral("“1e2”不是分数")));
    ASSERT_EQ(careful.classes.size(), 1);           // nothing of 1班 is written
    EXPECT_EQ(mathsOf(careful, 2, 0), QVariant());  // an absence, counted apart from marks
    // Class 2's only written cell is an absence, so no mark cell is counted and all five findings
    // stay left out.
    EXPECT_EQ(careful.markCells(), 0);
    EXPECT_EQ(careful.absences(), 1);
    EXPECT_EQ(careful.findingsLeftOut(), 5);

    // Taken by 学号: the mark goes to the 学号's student, the row stays listed.
    choices.takeByNumber = true;
    // With takeByNumber the 学号 mismatches go to the 学号's student: row 0, 陈静, gets 120 and row 1,
    // 王芳, gets 110 in 1班 despite the file's 2班; 韩梅 stays empty, her name mismatch not taken and
    // her own row's 120.5 refused.
    const ImportPlan byNumber = Make_Import_Plan(table, choices, state);
    EXPECT_EQ(mathsOf(byNumber, 1, 0), QVariant(120.0));  // exactly the full mark
    EXPECT_EQ(mathsOf(byNumber, 1, 1), QVariant(110.0));
    EXPECT_EQ(mathsOf(byNumber, 1, 3), QVariant());
    // Left out now: the name mismatch, 1e2 and 120.5.
    EXPECT_EQ(byNumber.findingsLeftOut(), 3);
    EXPECT_TRUE(byNumber.findings[0].imported);
    EXPECT_TRUE(byNumber.findings[0].detail.endsWith(QStringLiteral("按学号导入给 20260105 陈静")));

    choices.takeByNumber = false;
    choices.takeByName = true;
    // takeByName alone writes 韩梅's 100 on her row and leaves the 学号 mismatches out, so 陈静's cell
    // stays empty.
    const ImportPlan byName = Make_Import_Plan(table, choices, state);
    EXPECT_EQ(mathsOf(byName, 1, 0), QVariant());
    EXPECT_EQ(mathsOf(byName, 1, 3), QVariant(100.0));
}

// A workbook of three classes, the way the class set-up makes them, with
// 数学 out of 120.
class Import : public quorvane::test::WorkbookTest {
protected:
    // Classes 2 and 3 are added beside the template's first, and the workbook is saved so the file
    // on disk starts in this state; the tests compare file hashes and backup counts against it.
    void SetUp() override
    {
        WorkbookTest::SetUp();
        test::addClassSheet(workbook(), 2);
        test::addClassSheet(workbook(), 3);
        Worksheet main = workbook().sheets(MainSheet);
        main.range(ClassCountCell).setValue(3);
        main.range(QStringLiteral("D30")).setValue(120);
        workbook().save();
    }
    QString file(const QString &name) { return files.filePath(name); }
    // Runs the whole import without a dialog: read the file, read the workbook, find the header,
    // map its columns, plan, apply. replace decides what happens to classes that already hold
    // students.
    ImportResult importFile(const QString &path, ImportKind kind, int chosenClass = 0, bool replace = false,
                            ImportPlan *planOut = nullptr)
    {
        const SourceTable table = Read_Source_File(app(), path);
        const WorkbookState state = Read_Workbook_State(workbook());
        ImportChoices choices;
        choices.kind = kind;
        // The header row is a zero-based index into table.rows.
        choices.headerRow = Find_Header_Row(table.rows, state.subjects);
        choices.columns = Map_Columns(table.rows[choices.headerRow], state.subjects);
        choices.chosenClass = chosenClass;
        const ImportPlan plan = Make_Import_Plan(table, choices, state);
        if (planOut)
            *planOut = plan;
        return Apply_Import_Plan(workbook(), plan, replace);
    }
    // The values of a range on class k's sheet.
    CellTable rows(int k, const QString &range) { return workbook().sheets(classSheetName(k)).range(range).values(); }
    // Source files are written here and removed with the fixture.
    QTemporaryDir files;
};

TEST_F(Import, RosterFromGb18030CsvThenMarksFromXlsx)
{
    // The register's export: GB18030, commas, 班级 in every form schools write it.
    writeBytes(file("roster.csv"), gb18030(QStringLiteral("学号,姓名,班级,性别\r\n"
                                                          "0101,张三,初二(1)班,男\r\n"
                                                          "0102,李四,1班,女\r\n"
                                                          "0201,王五,2,男\r\n"
                                                          "0202,=1+1,02,女\r\n"
                                                          "0301,赵六,初二３班,男\r\n"
                                                          "0302,钱七,3班,女\r\n"
                                                          "0303,孙八,3,男\r\n"
                                                          "1601,周九,16班,男\r\n"
                                                          "0302,吴十,3班,女\r\n")));
    ImportPlan roster;
    // Seven students land; 周九 in 16班, file row 9, has no such class, and the second 0302 on row 10
    // repeats 钱七's 学号.
    const ImportResult r1 = importFile(file("roster.csv"), ImportKind::Roster, 0, false, &roster);
    EXPECT_EQ(r1.classes, QList<int>({1, 2, 3}));
    EXPECT_EQ(r1.students, 7);
    EXPECT_EQ(kinds(roster), QList<Finding::Kind>({Finding::Problem, Finding::Duplicate}));
    EXPECT_EQ(fileRows(roster), QList<int>({9, 10}));
    // Each applied import leaves one workbook backup.
    EXPECT_EQ(workbookBackups(path()).size(), 1);

    // 学号 stay text with their leading zeros; the third row lies past class 1's two students and is
    // empty except for column C, which still shows the class number.
    EXPECT_EQ(rows(1, "B3:D5"), CellTable({{"0101", 1.0, "张三"}, {"0102", 1.0, "李四"}, {{}, 1.0, {}}}));
    EXPECT_EQ(rows(2, "D4:D4")[0][0], QVariant("=1+1"));  // a name, never a formula
    EXPECT_EQ(workbook().sheets("2班").range("D4").formula(), QStringLiteral("=1+1"));
    EXPECT_EQ(rows(3, "D3:D6"), CellTable({{"赵六"}, {"钱七"}, {"孙八"}, {{}}}));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(rows(k, "B76:B76")[0][0], QVariant(k == 3 ? 3.0 : 2.0)) << k;  // the template counts the class

    // A mark the file does not mention stays: 张三's 物理.
    workbook().sheets("1班").range("K3").setValue(55);

    // The marking system's export: a title row, the header on row 2, 考号, 英语 and 道德与法治.
    const QVariant absent = QStringLiteral("缺考");
    // The header sits on row 2 under a one-cell title; 0101 is text and 102 a number, both finding
    // their roster students. By file row: 赵六's 语文 120 exceeds 100 (7), 钱七's 良 is no mark (8), 无名
    // is unknown (10), 孙八 repeats (11), 周九's class does not exist (12).
    writeSpreadsheet(file("marks.xlsx"),
                     {{"初二年级期中考试成绩表"},
                      {"考号", "姓名", "班级", "语文", "数学", "英语", "道德与法治", "总分", "名次"},
                      {"0101", "张三", "初二(1)班", 90, 100, 80, 70, 340, 1},
                      {102, "李四", "1班", absent, 110, 60, 65, 235, 4},
                      {201, "王五", "2", 88, 95, "-", 72, 255, 3},
                      {202, "=1+1", "02", 77, 66, 55, 44, 242, 5},
                      {301, "赵六", "初二３班", 120, 80, 70, 60, 330, 2},
                      {302, "钱七", "3班", 91.5, "良", 82, 61, 234, 6},
                      {303, "孙八", "3", 60, 60, 60, 60, 240, 7},
                      {9999, "无名", "3班", 50, 50, 50, 50, 200, 8},
                      {303, "孙八", "3", 10, 10, 10, 10, 40, 9},
                      {1601, "周九", "16班", 50, 50, 50, 50, 200, 8}},
                     QStringLiteral("Calc MS Excel 2007 XML"));
    ImportPlan marks;
    const ImportResult r2 = importFile(file("marks.xlsx"), ImportKind::Marks, 0, false, &marks);
    EXPECT_EQ(r2.classes, QList<int>({1, 2, 3}));
    EXPECT_EQ(r2.students, 7);
    // Seven students times four mapped subjects is 28 cells; minus 赵六's 语文 and 钱七's 数学, refused,
    // and minus 李四's 缺考 and 王五's -, absences, leaves 24.
    EXPECT_EQ(r2.markCells, 7 * 4 - 2 - 2);  // two cells refused, two absences
    EXPECT_EQ(r2.absences, 2);
    EXPECT_EQ(kinds(marks), QList<Finding::Kind>({Finding::Problem, Finding::Problem, Finding::Unmatched,
                                                  Finding::Duplicate, Finding::Unmatched}));
    EXPECT_EQ(fileRows(marks), QList<int>({7, 8, 10, 11, 12}));
    // A second backup for the second import.
    EXPECT_EQ(workbookBackups(path()).size(), 2);

    // What landed, and what the workbook's own formulas make of it after a save and reload.
    reload();
    const QVariant blank;
    // Columns G to K are 语文, 数学, 外语, 政治, 物理; refused cells stay blank, and the second 孙八 row's
    // tens did not replace his sixties.
    const CellTable class1 = {{90.0, 100.0, 80.0, 70.0, 55.0}, {blank, 110.0, 60.0, 65.0, blank}};
    const CellTable class2 = {{88.0, 95.0, blank, 72.0, blank}, {77.0, 66.0, 55.0, 44.0, blank}};
    const CellTable class3 = {{blank, 80.0, 70.0, 60.0, blank}, {91.5, blank, 82.0, 61.0, blank},
                              {60.0, 60.0, 60.0, 60.0, blank}};
    const std::map<int, CellTable> expected = {{1, class1}, {2, class2}, {3, class3}};
    for (const auto &[k, marksOfClass] : expected) {
        const int n = int(marksOfClass.size());
        EXPECT_EQ(rows(k, QStringLiteral("G3:K%1").arg(2 + n)), marksOfClass) << k;
        // Totals and class ranks, as the test works them out.
        QList<double> totals;
        for (const CellRow &r : marksOfClass) {
            double t = 0;
            for (const QVariant &v : r)
                t += v.isValid() ? v.toDouble() : 0;
            totals << t;
        }
        const CellTable ef = rows(k, QStringLiteral("E3:F%1").arg(2 + n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(ef[i][1], QVariant(totals[i])) << k << " " << i;
            // A rank is one more than the number of strictly higher totals, so tied totals share a
            // rank; in class 1 张三 is 1 and 李四 2.
            const int rank = 1 + int(std::count_if(totals.begin(), totals.end(), [&](double t) { return t > totals[i]; }));
            EXPECT_EQ(ef[i][0], QVariant(double(rank))) << k << " " << i;
        }
        // Summary rows of 语文: takers, average, highest, lowest; an absence is no 0.
        QList<double> chinese;
        for (const CellRow &r : marksOfClass)
            if (r[0].isValid())
                chinese << r[0].toDouble();
        const CellTable summary = rows(k, "G77:G80");
        EXPECT_EQ(summary[0][0], QVariant(double(chinese.size()))) << k;
        EXPECT_NEAR(summary[1][0].toDouble(), std::accumulate(chinese.begin(), chinese.end(), 0.0) / chinese.size(), 1e-9);
        EXPECT_EQ(summary[2][0], QVariant(*std::max_element(chinese.begin(), chinese.end()))) << k;
        EXPECT_EQ(summary[3][0], QVariant(*std::min_element(chinese.begin(), chinese.end()))) << k;
    }
}

TEST_F(Import, Utf8TabCsvByNameIntoAChosenClassAndOccupiedClasses)
{
    // Class 1 starts with two students, 90s and 80s in G to K, saved so the file on disk matches.
    Worksheet class1 = workbook().sheets("1班");
    class1.range("B3:D4").setValues({{1, 1, "张三"}, {2, 1, "李四"}});
    class1.range("G3:K4").setValues({{90, 90, 90, 90, 90}, {80, 80, 80, 80, 80}});
    workbook().save();

    // Names only, no 班级 column: everything goes to the class the teacher chose.
    writeBytes(file("physics.csv"), "\xEF\xBB\xBF" + QStringLiteral("姓名\t物理\t化学\n张三\t88\t缺\n李四\t/\t77\n王五\t50\t50\n").toUtf8());
    ImportPlan plan;
    const ImportResult marks = importFile(file("physics.csv"), ImportKind::Marks, 1, false, &plan);
    // Marks: 张三's 物理 88 and 李四's 化学 77; absences: 张三's 缺 and 李四's /. 王五 is not in 1班 and is the
    // one finding.
    EXPECT_EQ(marks.markCells, 2);
    EXPECT_EQ(marks.absences, 2);
    EXPECT_EQ(kinds(plan), QList<Finding::Kind>({Finding::Unmatched}));
    // 张三's 物理 in K3 goes from 90 to 88; 李四's / empties K4, where 80 stood, so an absence clears
    // the old mark; 化学 lands in column L.
    EXPECT_EQ(rows(1, "G3:L4"), CellTable({{90.0, 90.0, 90.0, 90.0, 88.0, {}}, {80.0, 80.0, 80.0, 80.0, {}, 77.0}}));

    // A roster for a class that holds students: skipped unless the teacher says replace.
    writeBytes(file("class1.csv"), "\xEF\xBB\xBF" + QStringLiteral("学号\t姓名\n11\t新甲\n12\t新乙\n13\t新丙\n").toUtf8());
    const QByteArray before = test::fileHash(path());
    // With replace false and class 1 occupied, nothing is written for it, and the unchanged hash
    // shows the file was not saved.
    const ImportResult skipped = importFile(file("class1.csv"), ImportKind::Roster, 1, false);
    EXPECT_EQ(skipped.skipped, QList<int>({1}));
    EXPECT_TRUE(skipped.classes.isEmpty());
    EXPECT_EQ(test::fileHash(path()), before);
    EXPECT_EQ(rows(1, "D3:D3")[0][0], QVariant("张三"));

    // With replace the three newcomers take rows 3 to 5, and 11, 12 and 13 come back as numbers.
    const ImportResult replaced = importFile(file("class1.csv"), ImportKind::Roster, 1, true);
    EXPECT_EQ(replaced.classes, QList<int>({1}));
    EXPECT_EQ(rows(1, "B3:D5"), CellTable({{11.0, 1.0, "新甲"}, {12.0, 1.0, "新乙"}, {13.0, 1.0, "新丙"}}));
    // Replacing the roster clears every mark of the class, G to R over all 72 rows.
    const CellTable marksAfter = rows(1, "G3:R74");
    EXPECT_TRUE(std::all_of(marksAfter.begin(), marksAfter.end(), [](const CellRow &r) {
        return std::all_of(r.begin(), r.end(), [](const QVariant &v) { return !v.isValid(); });
    }));
}

TEST_F(Import, IdentifiersStayExactAndAClassHoldsAtMost72)
{
    const QVariant longNumber = 123456789012345678.0;  // a marking system's 18-digit 考号, held as a number
    CellTable roster = {{"考号", "姓名", "班级"},
                        {"012345678901234567", "陈静", "1班"},
                        {longNumber, "王芳", "1班"},
                        {123456789012345.0, "李雷", "1班"},
                        {"0105", "韩梅", "1班"}};
    // Exactly 72 in 2班, the most a class holds, and 73 in 3班.
    for (int i = 1; i <= 72; ++i)
        roster << CellRow{20260200.0 + i, QStringLiteral("二班%1").arg(i), "2班"};
    for (int i = 1; i <= 73; ++i)
        roster << CellRow{20260300.0 + i, QStringLiteral("三班%1").arg(i), "3班"};
    writeSpreadsheet(file("roster.xlsx"), roster, QStringLiteral("Calc MS Excel 2007 XML"));

    ImportPlan plan;
    const ImportResult result = importFile(file("roster.xlsx"), ImportKind::Roster, 0, false, &plan);
    // 1班 and 2班 are written; 3班 is not.
    EXPECT_EQ(result.classes, QList<int>({1, 2}));
    EXPECT_EQ(kinds(plan), QList<Finding::Kind>({Finding::Problem, Finding::Problem}));
    // Row 3 is 王芳 with the numeric 18-digit 考号; row 1 + 4 + 72 + 73 = 150 is the last 3班 student,
    // the one past the limit.
    EXPECT_EQ(fileRows(plan), QList<int>({3, 1 + 4 + 72 + 73}));
    // A number of more than 15 digits cannot be held exactly, so 王芳's row is left out with a
    // message quoting the stored value.
    EXPECT_TRUE(plan.findings[0].detail.contains(QStringLiteral("超过 15 位")) &&
                plan.findings[0].detail.contains(QStringLiteral("123456789012346000")))  // as .xlsx keeps it
        << plan.findings[0].detail.toStdString();
    // The quoted value is written out in digits, with no exponent notation.
    EXPECT_FALSE(plan.findings[0].detail.contains(u'e'));
    // 王芳 is left out, so 李雷 follows 陈静; his 15-digit number stays a number and 0105 stays text.
    EXPECT_EQ(rows(1, "B3:D6"), CellTable({{"012345678901234567", 1.0, "陈静"},
                                           {123456789012345.0, 1.0, "李雷"},
                                           {"0105", 1.0, "韩梅"},
                                           {{}, 1.0, {}}}));
    // The 72nd student of 2班 fills row 74, the last row of the list.
    EXPECT_EQ(rows(2, "B74:D74"), CellTable({{20260272.0, 2.0, "二班72"}}));
    EXPECT_EQ(rows(3, "D3:D3"), CellTable({{{}}}));  // 73 students: the class is refused whole

    // Marks by the text 考号 find 陈静; the numeric 18-digit one finds no one and says why.
    writeSpreadsheet(file("marks.xlsx"),
                     {{"考号", "姓名", "语文"}, {"012345678901234567", "陈静", 95}, {longNumber, "王芳", 90}},
                     QStringLiteral("Calc MS Excel 2007 XML"));
    ImportPlan marks;
    importFile(file("marks.xlsx"), ImportKind::Marks, 1, false, &marks);
    EXPECT_EQ(rows(1, "G3:G3"), CellTable({{95.0}}));
    ASSERT_EQ(kinds(marks), QList<Finding::Kind>({Finding::Problem}));
    // The numeric 18-digit 考号 matches no one, and the message advises setting the column as text.
    EXPECT_TRUE(marks.findings[0].detail.contains(QStringLiteral("设为文本"))) << marks.findings[0].detail.toStdString();
}

TEST_F(Import, TextFilesInOtherEncodingsAndAPictureRenamedCsv)
{
    const QString traditional = QStringLiteral("學號,姓名,國文\n20260101,陳靜,95\n");
    // Big5 bytes, and a UTF-16 file with a little-endian byte-order mark.
    writeBytes(file("big5.csv"), QStringEncoder("Big5").encode(traditional));
    writeBytes(file("utf16.txt"), QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                                      .encode(QStringLiteral("学号\t姓名\n0101\t张三\n")));
    // With no encoding given, Read_Source_File detects Big5 and decodes the traditional text
    // unchanged.
    const SourceTable big5 = Read_Source_File(app(), file("big5.csv"));
    EXPECT_EQ(big5.encoding, "Big5");
    EXPECT_TRUE(big5.textWarning.isEmpty());
    EXPECT_EQ(big5.rows, QList<QStringList>({{"學號", "姓名", "國文"}, {"20260101", "陳靜", "95"}}));
    // A third argument forces the encoding; forced to GB18030 the file is still read, with the
    // warning set and no exception.
    const SourceTable asGb = Read_Source_File(app(), file("big5.csv"), "GB18030");
    EXPECT_EQ(asGb.encoding, "GB18030");
    EXPECT_TRUE(asGb.textWarning.startsWith(QStringLiteral("文件看起来不是 GB18030 编码的文本")));
    const SourceTable utf16 = Read_Source_File(app(), file("utf16.txt"));
    EXPECT_EQ(utf16.encoding, "UTF-16");
    EXPECT_EQ(utf16.rows, QList<QStringList>({{"学号", "姓名"}, {"0101", "张三"}}));

    const QByteArray png = pictureBytes();
    writeBytes(file("photo.csv"), png);
    // The try turns an exception into a failure quoting its message, so the reason shows in the
    // test output.
    try {
        const SourceTable picture = Read_Source_File(app(), file("photo.csv"));
        EXPECT_TRUE(picture.textWarning.contains(QStringLiteral("二进制"))) << picture.textWarning.toStdString();
    } catch (const SpreadsheetError &e) {
        ADD_FAILURE() << "a picture should be shown with a warning, not refused: " << e.message().toStdString();
    }
}

TEST_F(Import, UnreadableFilesAreRefusedWithAMessage)
{
    // An empty file, and a short run of bytes that is not a workbook.
    writeBytes(file("empty.xlsx"), {});
    writeBytes(file("broken.xlsx"), QByteArray("PK\x03\x04 this is not a workbook at all", 38));
    // A password-protected .ods, and one whose only cell is empty.
    writeSpreadsheet(file("locked.ods"), {{"学号", "姓名"}, {1, "张三"}}, QStringLiteral("calc8"),
                     QStringLiteral("secret"));
    writeSpreadsheet(file("blank.ods"), {{QVariant()}}, QStringLiteral("calc8"));
    // missing.xls is never written; the broken file is expected to be reported with the same 密码
    // wording as the locked one.
    const std::vector<std::pair<QString, QString>> cases = {
        {"missing.xls", "不存在"}, {"empty.xlsx", "空的"}, {"broken.xlsx", "密码"},
        {"locked.ods", "密码"}, {"blank.ods", "空的"}};
    for (const auto &[name, words] : cases) {
        try {
            Read_Source_File(app(), file(name));
            ADD_FAILURE() << name.toStdString() << " was read";
        } catch (const SpreadsheetError &e) {
            EXPECT_TRUE(e.message().contains(words)) << name.toStdString() << ": " << e.message().toStdString();
        }
    }
    // After every refused file the application must still be running.
    EXPECT_TRUE(app().isRunning());
}

TEST(ImportDialogTest, CancelAfterTheSummaryLeavesTheWorkbookFileAsItWas)
{
    test::OwnSession own;
    platform::MessageScript script;
    // One class, saved, so the hash taken next is of the file as this test leaves it.
    wb->sheets(MainSheet).range(ClassCountCell).setValue(1);
    wb->save();
    const QByteArray before = test::fileHash(own.path);
    const QString source = QDir(own.dir()).filePath("marks.csv");
    writeBytes(source, gb18030(QStringLiteral("考号,姓名,语文,数学\n1,张三,90,91\n")));

    Show_Import_Dialog(nullptr, ImportKind::Marks);
    ImportDialog *dialog = importDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->openFile(source);
    // The spin box counts rows from 1, so 1 is a header on the file's first row.
    EXPECT_EQ(dialog->headerSpin->value(), 1);
    // Row 0 of the preview holds the column choosers, followed by the header and the single
    // student.
    EXPECT_EQ(dialog->previewTable->rowCount(), 1 + 2);
    auto combo = [&](int c) { return qobject_cast<QComboBox *>(dialog->previewTable->cellWidget(0, c))->currentText(); };
    // The 考号 column is offered as 学号.
    EXPECT_EQ(combo(0), "学号");
    EXPECT_EQ(combo(3), "数学");
    dialog->nextButton->click();
    ASSERT_TRUE(dialog->plan().has_value());
    EXPECT_EQ(kinds(*dialog->plan()), QList<Finding::Kind>({Finding::Unmatched}));  // 1班 has no students yet
    // Nothing matched, so there is nothing to import and the button stays disabled.
    EXPECT_FALSE(dialog->importButton->isEnabled());
    // The summary page's cancel button is found by its object name.
    dialog->findChild<QPushButton *>("cancelSummaryButton")->click();
    // Runs the dialog's deferred deletion so importDialog() reports it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(importDialog(), nullptr);
    EXPECT_TRUE(script.messages().isEmpty());
    // The file on disk is compared only after the session is released: same hash and no backup.
    session::release();
    EXPECT_EQ(test::fileHash(own.path), before);
    EXPECT_TRUE(workbookBackups(own.path).isEmpty());
}

TEST(ImportDialogTest, AReadOnlyWorkbookIsRefusedAtNext)
{
    test::OwnSession own;
    platform::MessageScript script;
    wb->sheets(MainSheet).range(ClassCountCell).setValue(1);
    wb->save();
    // The workbook is closed and its file made read-only for everyone before it is opened again,
    // so it opens read-only.
    wb->close();
    wb.reset();
    ASSERT_TRUE(QFile::setPermissions(own.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    wb.emplace(xlApp->open(own.path));
    ASSERT_TRUE(wb->readOnly());
    const QString source = QDir(own.dir()).filePath("marks.csv");
    writeBytes(source, gb18030(QStringLiteral("考号,姓名,语文\n1,张三,90\n")));

    Show_Import_Dialog(nullptr, ImportKind::Marks);
    ImportDialog *dialog = importDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->openFile(source);
    // 下一步 is where the read-only workbook is refused, with one message naming 只读.
    dialog->nextButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("只读"))) << script.messages()[0].text.toStdString();
    EXPECT_FALSE(dialog->plan().has_value());  // no summary promising a backup and a save
    // The import button must not be both shown and usable.
    EXPECT_FALSE(dialog->importButton->isVisible() && dialog->importButton->isEnabled());
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With QUORVANE_SCREENSHOTS naming a folder (and a real display), the dialog's
// pages are saved there as pictures.
void shoot(QWidget *w, const QString &name)
{
    // Unlike the full-screen grab of the history screenshots, grab() renders only this widget;
    // without the variable nothing is shown or saved.
    const QString dir = qEnvironmentVariable("QUORVANE_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    QTest::qWait(300);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

TEST(ImportDialogTest, RosterThenMarksThroughTheDialog)
{
    test::OwnSession own;
    platform::MessageScript script;
    test::addClassSheet(*wb, 2);
    test::addClassSheet(*wb, 3);
    wb->sheets(MainSheet).range(ClassCountCell).setValue(3);
    wb->save();
    const QDir dir(own.dir());
    // Six students; 周九 in 初二(16)班 has no class among three, which leaves one row out.
    writeBytes(dir.filePath("名单.csv"), gb18030(QStringLiteral("学号,姓名,班级,性别\n"
                                                               "0101,张三,初二(1)班,男\n0102,李四,初二(1)班,女\n"
                                                               "0201,王五,初二(2)班,男\n0301,赵六,初二(3)班,女\n"
                                                               "0302,钱七,初二(3)班,男\n1601,周九,初二(16)班,男\n")));

    Show_Import_Dialog(nullptr, ImportKind::Roster);
    ImportDialog *dialog = importDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->openFile(dir.filePath("名单.csv"));
    shoot(dialog, "import-roster-preview");
    dialog->nextButton->click();
    shoot(dialog, "import-roster-summary");
    ASSERT_TRUE(dialog->importButton->isEnabled());
    dialog->importButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("已导入 5 名学生到 1班、2班、3班"))) << script.messages()[0].text.toStdString();
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("有 1 行或格没有导入")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(importDialog(), nullptr);

    // Numeric 考号 101 and 102 match the roster's text 学号 0101 and 0102.
    writeSpreadsheet(dir.filePath("成绩.xlsx"),
                     {{"初二年级期中考试成绩表"},
                      {"考号", "姓名", "班级", "语文", "数学", "英语", "总分", "名次"},
                      {101, "张三", "初二(1)班", 95, 88, "缺考", 183, 2},
                      {102, "李四", "初二(1)班", 101, 77, 66, 244, 1},
                      {201, "王五", "初二(2)班", "良", 90, 80, 170, 3},
                      {301, "赵六", "初二(3)班", 70, 60, 50, 180, 4},
                      {999, "无名", "初二(3)班", 70, 60, 50, 180, 4},
                      {301, "赵六", "初二(3)班", 70, 60, 50, 180, 4}},
                     QStringLiteral("Calc MS Excel 2007 XML"));
    script.clear();
    Show_Import_Dialog(nullptr, ImportKind::Marks);
    dialog = importDialog();
    dialog->openFile(dir.filePath("成绩.xlsx"));
    EXPECT_EQ(dialog->headerSpin->value(), 2);
    shoot(dialog, "import-marks-preview");
    dialog->nextButton->click();
    shoot(dialog, "import-marks-summary");
    ASSERT_TRUE(dialog->plan().has_value());
    EXPECT_EQ(dialog->findingsTable->rowCount(), 4);  // above full mark, text mark, unknown, duplicate
    dialog->importButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    // 张三's 英语 缺考 leaves I3 blank, and 李四's refused 101 leaves G4 blank.
    EXPECT_EQ(wb->sheets("1班").range("G3:I4").values(), CellTable({{95.0, 88.0, {}}, {{}, 77.0, 66.0}}));
    EXPECT_EQ(wb->sheets("2班").range("G3:I3").values(), CellTable({{{}, 90.0, 80.0}}));
    // One backup for the roster import and one for the marks.
    EXPECT_EQ(workbookBackups(own.path).size(), 2);
    // saved() is true: the import saved the workbook.
    EXPECT_TRUE(wb->saved());

    // The same roster again: every class holds students now; skipping them writes nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    script.clear();
    // The hash before the repeat, to show that skipping writes nothing.
    const QByteArray before = test::fileHash(own.path);
    Show_Import_Dialog(nullptr, ImportKind::Roster);
    dialog = importDialog();
    dialog->openFile(dir.filePath("名单.csv"));
    EXPECT_FALSE(dialog->classCombo->isEnabled());  // the file has a 班级 column
    dialog->nextButton->click();
    // Every class the file names holds students now, and the summary preselects skipping them.
    EXPECT_TRUE(dialog->skipRadio->isChecked());
    shoot(dialog, "import-roster-occupied");
    dialog->importButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("1班、2班、3班 已有学生，按你的选择跳过")))
        << script.messages()[0].text.toStdString();
    EXPECT_EQ(test::fileHash(own.path), before);
    // The marks imported earlier are untouched.
    EXPECT_EQ(wb->sheets("1班").range("G3").value(), QVariant(95.0));
}

}  // namespace

namespace {

// A Big5 file without a header row, as a teacher in Hong Kong or Taiwan gets
// it: the preview reads it as Big5, suggests that the first row is a
// student, and warns when the teacher picks an encoding that garbles it.
TEST(ImportDialogTest, HeaderlessBig5FileAndAPictureThroughThePreview)
{
    test::OwnSession own;
    platform::MessageScript script;
    wb->sheets(MainSheet).range(ClassCountCell).setValue(1);
    wb->save();
    const QDir dir(own.dir());
    writeBytes(dir.filePath("名單.csv"), QStringEncoder("Big5").encode(QStringLiteral("20260101,陳靜\n20260102,王芳\n")));

    Show_Import_Dialog(nullptr, ImportKind::Roster);
    ImportDialog *dialog = importDialog();
    ASSERT_NE(dialog, nullptr);
    // Opening brings no message: Big5 is detected, 'no header' is ticked and the header spin
    // disabled.
    dialog->openFile(dir.filePath("名單.csv"));
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(dialog->encodingCombo->currentText(), "Big5");
    EXPECT_TRUE(dialog->noHeaderCheck->isChecked());
    EXPECT_FALSE(dialog->headerSpin->isEnabled());
    auto combo = [&](int c) { return qobject_cast<QComboBox *>(dialog->previewTable->cellWidget(0, c)); };
    // Without a header nothing is guessed, and each chooser starts at 忽略.
    EXPECT_EQ(combo(0)->currentText(), "忽略");
    EXPECT_EQ(combo(1)->currentText(), "忽略");
    // Row 1 of the preview is the file's first row, since row 0 holds the choosers.
    EXPECT_EQ(dialog->previewTable->item(1, 1)->text(), "陳靜");

    // Choosing GB18030 brings one message and shows the warning label; choosing Big5 again hides
    // the label.
    dialog->encodingCombo->setCurrentText("GB18030");
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.startsWith(QStringLiteral("文件看起来不是 GB18030 编码的文本")));
    EXPECT_FALSE(dialog->warningLabel->isHidden());
    shoot(dialog, "import-encoding-warning");
    dialog->encodingCombo->setCurrentText("Big5");
    EXPECT_TRUE(dialog->warningLabel->isHidden());
    shoot(dialog, "import-headerless-preview");

    // The two columns are mapped by hand.
    combo(0)->setCurrentText("学号");
    combo(1)->setCurrentText("姓名");
    dialog->nextButton->click();
    ASSERT_TRUE(dialog->plan().has_value());
    EXPECT_EQ(dialog->plan()->students(), 2);  // the first row is a student, not a header
    EXPECT_TRUE(dialog->summaryLabel->text().contains(QStringLiteral("没有标题行")));
    dialog->importButton->click();
    // The 学号 land as numbers, and column C shows class 1.
    EXPECT_EQ(wb->sheets("1班").range("B3:D4").values(),
              CellTable({{20260101.0, 1.0, "陳靜"}, {20260102.0, 1.0, "王芳"}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A picture renamed .csv: the warning comes as the file opens, before any column is mapped.
    const QByteArray png = pictureBytes();
    writeBytes(dir.filePath("成绩.csv"), png);
    script.clear();
    Show_Import_Dialog(nullptr, ImportKind::Marks);
    dialog = importDialog();
    dialog->openFile(dir.filePath("成绩.csv"));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("不是文本文件"))) << script.messages()[0].text.toStdString();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A marks file whose 学号 and 姓名 disagree with the workbook: listed, and
// imported only when the teacher ticks the choice in the summary.
TEST(ImportDialogTest, MismatchedRowsAreTakenOnlyWhenChosen)
{
    test::OwnSession own;
    platform::MessageScript script;
    wb->sheets(MainSheet).range(ClassCountCell).setValue(1);
    wb->sheets(MainSheet).range(QStringLiteral("D30")).setValue(120);  // 数学 out of 120
    wb->sheets("1班").range("B3:D4").setValues({{20260105, 1, "陈静"}, {20260106, 1, "王芳"}});
    wb->save();
    const QString source = QDir(own.dir()).filePath("marks.csv");
    // Row 1 carries 陈静's 学号 with 王芳's name; row 2 is 王芳 as the workbook has her, 数学 120 at its
    // full mark of 120.
    writeBytes(source, gb18030(QStringLiteral("学号,姓名,语文,数学\n20260105,王芳,90,缺考\n20260106,王芳,80,120\n")));

    Show_Import_Dialog(nullptr, ImportKind::Marks);
    ImportDialog *dialog = importDialog();
    dialog->openFile(source);
    EXPECT_FALSE(dialog->noHeaderCheck->isChecked());
    dialog->nextButton->click();
    ASSERT_TRUE(dialog->plan().has_value());
    EXPECT_FALSE(dialog->mismatchBox->isHidden());
    EXPECT_FALSE(dialog->takeByNumberCheck->isChecked());
    EXPECT_TRUE(dialog->takeByNameCheck->isHidden());
    // Without the choice only 王芳's row is taken: 80 and 120, no absence.
    EXPECT_TRUE(dialog->summaryLabel->text().contains(QStringLiteral("1班：1 名学生，2 个成绩，0 个缺考")))
        << dialog->summaryLabel->text().toStdString();
    EXPECT_EQ(dialog->findingsTable->item(0, 3)->text(),
              QStringLiteral("学号 20260105 在工作簿里是 陈静，文件里是 王芳；这一行不导入"));
    // Ticking the box updates the summary at once: 陈静 is added with 90 and an absence for 缺考.
    dialog->takeByNumberCheck->setChecked(true);
    EXPECT_TRUE(dialog->summaryLabel->text().contains(QStringLiteral("1班：2 名学生，3 个成绩，1 个缺考")))
        << dialog->summaryLabel->text().toStdString();
    shoot(dialog, "import-mismatch-summary");
    dialog->importButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("3 个成绩和 1 个缺考")))
        << script.messages()[0].text.toStdString();
    // The only finding was taken, so the final message reports nothing left out.
    EXPECT_FALSE(script.messages()[0].text.contains(QStringLiteral("没有导入")));
    EXPECT_EQ(wb->sheets("1班").range("G3:H4").values(), CellTable({{90.0, {}}, {80.0, 120.0}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The template names 历史 … 美术 with a full mark of 0: subjects not sat. A
// file with their columns imports the rest and says once, per column, why
// those marks stay out, instead of refusing every one of them as out of range.
TEST(ImportDialogTest, ASubjectWithoutAFullMarkIsNotOfferedNorImported)
{
    test::OwnSession own;
    platform::MessageScript script;
    wb->sheets(MainSheet).range(ClassCountCell).setValue(1);
    wb->sheets("1班").range("B3:D4").setValues({{101, 1, "张三"}, {102, 1, "李四"}});
    wb->save();
    const QString source = QDir(own.dir()).filePath("marks.csv");
    writeBytes(source, gb18030(QStringLiteral("学号,姓名,语文,历史,生物学\n101,张三,90,85,70\n102,李四,80,缺考,66\n")));

    Show_Import_Dialog(nullptr, ImportKind::Marks);
    ImportDialog *dialog = importDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->openFile(source);
    auto combo = [&](int c) { return qobject_cast<QComboBox *>(dialog->previewTable->cellWidget(0, c)); };
    EXPECT_EQ(combo(2)->currentText(), "语文");
    EXPECT_EQ(combo(3)->currentText(), "忽略");
    EXPECT_EQ(combo(4)->currentText(), "忽略");  // 生物学 is 生物's other name
    // 历史 is missing from the chooser's list, while 物理, which has a full mark, is offered.
    EXPECT_EQ(combo(3)->findText("历史"), -1);
    EXPECT_NE(combo(3)->findText("物理"), -1);
    dialog->nextButton->click();
    shoot(dialog, "import-subject-without-full-mark");
    ASSERT_TRUE(dialog->plan().has_value());
    const ImportPlan &plan = *dialog->plan();
    EXPECT_EQ(plan.subjectsWithoutFullMark, QStringList({"历史", "生物"}));
    EXPECT_EQ(kinds(plan), QList<Finding::Kind>({Finding::Problem, Finding::Problem}));
    // One finding per such column, placed on file row 1, the header.
    EXPECT_EQ(fileRows(plan), QList<int>({1, 1}));
    EXPECT_TRUE(plan.findings[0].detail.contains(QStringLiteral("科目“历史”在“设置”里没有单科总分")))
        << plan.findings[0].detail.toStdString();
    EXPECT_TRUE(dialog->summaryLabel->text().contains(QStringLiteral("“历史”、“生物”在“设置”里没有单科总分")))
        << dialog->summaryLabel->text().toStdString();
    // The two marks are both 语文; 李四's 缺考 under 历史 is not counted as an absence either.
    EXPECT_TRUE(dialog->summaryLabel->text().contains(QStringLiteral("1班：2 名学生，2 个成绩，0 个缺考")))
        << dialog->summaryLabel->text().toStdString();
    dialog->importButton->click();
    // Only 语文 is written; M to O stay empty for both students.
    EXPECT_EQ(wb->sheets("1班").range("G3:G4").values(), CellTable({{90.0}, {80.0}}));
    EXPECT_EQ(wb->sheets("1班").range("M3:O4").values(), CellTable({{{}, {}, {}}, {{}, {}, {}}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A file of such subjects alone: 下一步 says why there is nothing to import.
    writeBytes(source, gb18030(QStringLiteral("学号,姓名,历史\n101,张三,85\n")));
    script.clear();
    Show_Import_Dialog(nullptr, ImportKind::Marks);
    dialog = importDialog();
    dialog->openFile(source);
    // With nothing importable, 下一步 shows one message and makes no plan.
    dialog->nextButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.startsWith(QStringLiteral("“历史”在“设置”里没有单科总分")))
        << script.messages()[0].text.toStdString();
    EXPECT_FALSE(dialog->plan().has_value());
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

