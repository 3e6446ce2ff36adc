// Importing a roster and exam marks from the school's files.

#include "Backup.h"
#include "Columns.h"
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

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace quorvane;
using namespace quorvane::import;
using namespace quorvane::layout;
using quorvane::test::gb18030;
using quorvane::test::writeBytes;
using quorvane::test::writeSpreadsheet;

namespace {

const QList<Subject> DefaultSubjects = {{1, QStringLiteral("语文"), 100}, {2, QStringLiteral("数学"), 120},
                                        {3, QStringLiteral("外语"), 100}, {4, QStringLiteral("政治"), 100},
                                        {5, QStringLiteral("物理"), 100}};

TEST(ImportColumns, ClassNumbersMarksAndHeaders)
{
    const std::vector<std::pair<QString, std::optional<int>>> classes = {
        {"3", 3}, {"03", 3}, {"3班", 3}, {"初二(3)班", 3}, {"初二３班", 3}, {"初二（12）班", 12},
        {"2023级7班", 7}, {"", std::nullopt}, {"实验班", std::nullopt}};
    for (const auto &[cell, k] : classes)
        EXPECT_EQ(classNumberOf(cell), k) << cell.toStdString();

    const std::vector<std::tuple<QString, Mark::Kind, double>> marks = {
        {"95", Mark::Number, 95}, {" 87.5 ", Mark::Number, 87.5}, {"９０", Mark::Number, 90}, {"0", Mark::Number, 0},
        {"", Mark::Absent, 0}, {"缺考", Mark::Absent, 0}, {"缺", Mark::Absent, 0}, {"-", Mark::Absent, 0},
        {"/", Mark::Absent, 0}, {"良", Mark::Invalid, 0}, {"9O", Mark::Invalid, 0}, {"=A1", Mark::Invalid, 0}};
    for (const auto &[cell, kind, value] : marks) {
        const Mark m = parseMark(cell);
        EXPECT_EQ(m.kind, kind) << cell.toStdString();
        if (kind == Mark::Number)
            EXPECT_EQ(m.value, value) << cell.toStdString();
    }

    // Exact names first, then aliases; 总分 and 名次 known but ignored; a
    // second column naming a taken target is ignored.
    const QStringList header = {"考号", "姓 名", "班级", "语文", "英语", "道德与法治", "总分", "名次", "备注", "学号"};
    const QList<ColumnTarget> mapped = Map_Columns(header, DefaultSubjects);
    const QList<ColumnTarget> expected = {{Field::Number}, {Field::Name}, {Field::Class}, {Field::Subject, 1},
                                          {Field::Subject, 3}, {Field::Subject, 4}, {}, {}, {}, {}};
    EXPECT_EQ(mapped, expected);
    // The header is the first row with two known names, not a title row above it.
    EXPECT_EQ(Find_Header_Row({{"初二期中考试成绩表"}, {"", "语文成绩单"}, {"学号", "姓名", "数学"}}, DefaultSubjects), 2);

    EXPECT_EQ(studentKey("0301"), studentKey("301"));
    EXPECT_EQ(studentKey("２０２３０３０１"), QStringLiteral("20230301"));
    EXPECT_NE(studentKey("A0301"), studentKey("A301"));
}

TEST(ImportColumns, TextEncodingAndSeparator)
{
    EXPECT_EQ(detectTextEncoding("\xEF\xBB\xBF" + QStringLiteral("学号").toUtf8()), "UTF-8");
    EXPECT_EQ(detectTextEncoding(QStringLiteral("学号,姓名").toUtf8()), "UTF-8");
    EXPECT_EQ(detectTextEncoding(gb18030(QStringLiteral("学号,姓名\n0101,张三"))), "GB18030");
    EXPECT_EQ(detectSeparator("学号\t姓名\t语文\n1\t张三\t90\n"), u'\t');
    EXPECT_EQ(detectSeparator("学号;姓名;语文\n1;张三;90,5\n"), u';');
    EXPECT_EQ(detectSeparator("学号,姓名,语文\n1,张三,90\n"), u',');
}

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
    table.rows << QStringList{"301", "张三", "3班"} << QStringList{"", "", "2"} << QStringList{"" , "", ""};
    ImportChoices choices{ImportKind::Roster, 0, Map_Columns(table.rows[0], DefaultSubjects), 0};

    const ImportPlan plan = Make_Import_Plan(table, choices, threeClasses({3}));
    ASSERT_EQ(plan.classes.size(), 1);
    EXPECT_EQ(plan.classes[0].classNumber, 3);
    EXPECT_TRUE(plan.classes[0].occupied);
    ASSERT_EQ(plan.findings.size(), 2);
    EXPECT_EQ(plan.findings[0].fileRow, 74);  // the 73rd student of 1班
    EXPECT_EQ(plan.findings[0].classNumber, 1);
    EXPECT_TRUE(plan.findings[0].detail.contains("73")) << plan.findings[0].detail.toStdString();
    EXPECT_EQ(plan.findings[1].fileRow, 76);  // a row with a class but no one in it
    EXPECT_TRUE(Findings_Csv(plan).startsWith("\xEF\xBB\xBF"));
}

// A workbook of three classes, the way the class set-up makes them, with
// 数学 out of 120.
class Import : public quorvane::test::WorkbookTest {
protected:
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
    ImportResult importFile(const QString &path, ImportKind kind, int chosenClass = 0, bool replace = false,
                            ImportPlan *planOut = nullptr)
    {
        const SourceTable table = Read_Source_File(app(), path);
        const WorkbookState state = Read_Workbook_State(workbook());
        ImportChoices choices;
        choices.kind = kind;
        choices.headerRow = Find_Header_Row(table.rows, state.subjects);
        choices.columns = Map_Columns(table.rows[choices.headerRow], state.subjects);
        choices.chosenClass = chosenClass;
        const ImportPlan plan = Make_Import_Plan(table, choices, state);
        if (planOut)
            *planOut = plan;
        return Apply_Import_Plan(workbook(), plan, replace);
    }
    CellTable rows(int k, const QString &range) { return workbook().sheets(classSheetName(k)).range(range).values(); }
    QTemporaryDir files;
};

QList<Finding::Kind> kinds(const ImportPlan &plan)
{
    QList<Finding::Kind> out;
    for (const Finding &f : plan.findings)
        out << f.kind;
    return out;
}
QList<int> fileRows(const ImportPlan &plan)
{
    QList<int> out;
    for (const Finding &f : plan.findings)
        out << f.fileRow;
    return out;
}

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
    const ImportResult r1 = importFile(file("roster.csv"), ImportKind::Roster, 0, false, &roster);
    EXPECT_EQ(r1.classes, QList<int>({1, 2, 3}));
    EXPECT_EQ(r1.students, 7);
    EXPECT_EQ(kinds(roster), QList<Finding::Kind>({Finding::Problem, Finding::Duplicate}));
    EXPECT_EQ(fileRows(roster), QList<int>({9, 10}));
    EXPECT_EQ(workbookBackups(path()).size(), 1);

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
    EXPECT_EQ(r2.markCells, 7 * 4 - 2);
    EXPECT_EQ(kinds(marks), QList<Finding::Kind>({Finding::Problem, Finding::Problem, Finding::Unmatched,
                                                  Finding::Duplicate, Finding::Unmatched}));
    EXPECT_EQ(fileRows(marks), QList<int>({7, 8, 10, 11, 12}));
    EXPECT_EQ(workbookBackups(path()).size(), 2);

    // What landed, and what the workbook's own formulas make of it after a save and reload.
    reload();
    const QVariant blank;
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
    Worksheet class1 = workbook().sheets("1班");
    class1.range("B3:D4").setValues({{1, 1, "张三"}, {2, 1, "李四"}});
    class1.range("G3:K4").setValues({{90, 90, 90, 90, 90}, {80, 80, 80, 80, 80}});
    workbook().save();

    // Names only, no 班级 column: everything goes to the class the teacher chose.
    writeBytes(file("physics.csv"), "\xEF\xBB\xBF" + QStringLiteral("姓名\t物理\t化学\n张三\t88\t缺\n李四\t/\t77\n王五\t50\t50\n").toUtf8());
    ImportPlan plan;
    const ImportResult marks = importFile(file("physics.csv"), ImportKind::Marks, 1, false, &plan);
    EXPECT_EQ(marks.markCells, 4);
    EXPECT_EQ(kinds(plan), QList<Finding::Kind>({Finding::Unmatched}));
    EXPECT_EQ(rows(1, "G3:L4"), CellTable({{90.0, 90.0, 90.0, 90.0, 88.0, {}}, {80.0, 80.0, 80.0, 80.0, {}, 77.0}}));

    // A roster for a class that holds students: skipped unless the teacher says replace.
    writeBytes(file("class1.csv"), "\xEF\xBB\xBF" + QStringLiteral("学号\t姓名\n11\t新甲\n12\t新乙\n13\t新丙\n").toUtf8());
    const QByteArray before = test::fileHash(path());
    const ImportResult skipped = importFile(file("class1.csv"), ImportKind::Roster, 1, false);
    EXPECT_EQ(skipped.skipped, QList<int>({1}));
    EXPECT_TRUE(skipped.classes.isEmpty());
    EXPECT_EQ(test::fileHash(path()), before);
    EXPECT_EQ(rows(1, "D3:D3")[0][0], QVariant("张三"));

    const ImportResult replaced = importFile(file("class1.csv"), ImportKind::Roster, 1, true);
    EXPECT_EQ(replaced.classes, QList<int>({1}));
    EXPECT_EQ(rows(1, "B3:D5"), CellTable({{11.0, 1.0, "新甲"}, {12.0, 1.0, "新乙"}, {13.0, 1.0, "新丙"}}));
    const CellTable marksAfter = rows(1, "G3:R74");
    EXPECT_TRUE(std::all_of(marksAfter.begin(), marksAfter.end(), [](const CellRow &r) {
        return std::all_of(r.begin(), r.end(), [](const QVariant &v) { return !v.isValid(); });
    }));
}

TEST_F(Import, UnreadableFilesAreRefusedWithAMessage)
{
    writeBytes(file("empty.xlsx"), {});
    writeBytes(file("broken.xlsx"), QByteArray("PK\x03\x04 this is not a workbook at all", 38));
    writeSpreadsheet(file("locked.ods"), {{"学号", "姓名"}, {1, "张三"}}, QStringLiteral("calc8"),
                     QStringLiteral("secret"));
    writeSpreadsheet(file("blank.ods"), {{QVariant()}}, QStringLiteral("calc8"));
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
    EXPECT_TRUE(app().isRunning());
}

TEST(ImportDialogTest, CancelAfterTheSummaryLeavesTheWorkbookFileAsItWas)
{
    test::OwnSession own;
    platform::MessageScript script;
    wb->sheets(MainSheet).range(ClassCountCell).setValue(1);
    wb->save();
    const QByteArray before = test::fileHash(own.path);
    const QString source = QDir(own.dir()).filePath("marks.csv");
    writeBytes(source, gb18030(QStringLiteral("考号,姓名,语文,数学\n1,张三,90,91\n")));

    Show_Import_Dialog(nullptr, ImportKind::Marks);
    ImportDialog *dialog = importDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->openFile(source);
    EXPECT_EQ(dialog->headerSpin->value(), 1);
    EXPECT_EQ(dialog->previewTable->rowCount(), 1 + 2);
    auto combo = [&](int c) { return qobject_cast<QComboBox *>(dialog->previewTable->cellWidget(0, c))->currentText(); };
    EXPECT_EQ(combo(0), "学号");
    EXPECT_EQ(combo(3), "数学");
    dialog->nextButton->click();
    ASSERT_TRUE(dialog->plan().has_value());
    EXPECT_EQ(kinds(*dialog->plan()), QList<Finding::Kind>({Finding::Unmatched}));  // 1班 has no students yet
    EXPECT_FALSE(dialog->importButton->isEnabled());
    dialog->findChild<QPushButton *>("cancelSummaryButton")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(importDialog(), nullptr);
    EXPECT_TRUE(script.messages().isEmpty());
    session::release();
    EXPECT_EQ(test::fileHash(own.path), before);
    EXPECT_TRUE(workbookBackups(own.path).isEmpty());
}

// With QUORVANE_SCREENSHOTS naming a folder (and a real display), the dialog's
// pages are saved there as pictures.
void shoot(QWidget *w, const QString &name)
{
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
    EXPECT_EQ(wb->sheets("1班").range("G3:I4").values(), CellTable({{95.0, 88.0, {}}, {{}, 77.0, 66.0}}));
    EXPECT_EQ(wb->sheets("2班").range("G3:I3").values(), CellTable({{{}, 90.0, 80.0}}));
    EXPECT_EQ(workbookBackups(own.path).size(), 2);
    EXPECT_TRUE(wb->saved());

    // The same roster again: every class holds students now; skipping them writes nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    script.clear();
    const QByteArray before = test::fileHash(own.path);
    Show_Import_Dialog(nullptr, ImportKind::Roster);
    dialog = importDialog();
    dialog->openFile(dir.filePath("名单.csv"));
    EXPECT_FALSE(dialog->classCombo->isEnabled());  // the file has a 班级 column
    dialog->nextButton->click();
    EXPECT_TRUE(dialog->skipRadio->isChecked());
    shoot(dialog, "import-roster-occupied");
    dialog->importButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("1班、2班、3班 已有学生，按你的选择跳过")))
        << script.messages()[0].text.toStdString();
    EXPECT_EQ(test::fileHash(own.path), before);
    EXPECT_EQ(wb->sheets("1班").range("G3").value(), QVariant(95.0));
}

}  // namespace
