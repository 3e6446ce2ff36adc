// The parts of the slips that need no spreadsheet: which students get a
// slip, the parent messages' placeholders, file names made from names, the
// CSV as a spreadsheet reads it back, and the kept template.

#include "ParentMessage.h"
#include "Settings.h"
#include "SlipFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvane::slips {
namespace {

// A class sheet's A3:R74 as read: A grade rank, B 学号, D 姓名, E class rank, F total, G.. marks.
CellRow sheetRow(QVariant gradeRank, QVariant id, QString name, QVariant classRank, QVariant total,
                 QVariant chinese, QVariant maths)
{
    // 18 cells cover columns A to R; cells left unset stay invalid QVariants.
    CellRow row(18);
    // Indices 0, 1, 3, 4, 5, 6 and 7 are columns A, B, D, E, F, G and H; column C stays empty.
    row[0] = gradeRank, row[1] = id, row[3] = name, row[4] = classRank, row[5] = total, row[6] = chinese, row[7] = maths;
    return row;
}

const QList<Subject> TwoSubjects = {{1, QStringLiteral("语文")}, {2, QStringLiteral("数学")}};

SlipSet smallClass()
{
    SlipSet set;
    set.exam = QStringLiteral("期中考试");
    set.subjects = TwoSubjects;
    // Five rows: a full one, one with a text mark, one with no marks, one tied with the first, and
    // one with a mark but no name.
    const CellTable rows = {
        sheetRow(3.0, 101.0, QStringLiteral("张三"), 1.0, 180.0, 88.0, 92.0),
        sheetRow(9.0, QStringLiteral("007"), QStringLiteral("李四"), 3.0, 75.5, 75.5, QStringLiteral("缺")),  // 数学 absent
        sheetRow(QVariant(), 103.0, QStringLiteral("王五"), QVariant(), QVariant(), QVariant(), QVariant()),  // no marks
        sheetRow(3.0, 104.0, QStringLiteral("赵六"), 1.0, 180.0, 90.0, 90.0),                              // tied with 张三
        sheetRow(QVariant(), QVariant(), QString(), QVariant(), QVariant(), 50.0, QVariant()),             // nobody
    };
    // The rows are read as class 3.
    set.classes << slipsOfClass(rows, 3, set.subjects);
    return set;
}

TEST(Slips, ClassKeepsPresentStudentsAndListsThoseWithoutMarks)
{
    const SlipSet set = smallClass();
    const ClassSlips &c = set.classes[0];
    // Three of the five rows become slips: the student with no marks goes to leftOut and the
    // nameless row is dropped.
    ASSERT_EQ(c.students.size(), 3);
    EXPECT_EQ(c.students[1].result.name, QStringLiteral("李四"));
    // The mark text 缺 from the sheet is shown as 缺考.
    EXPECT_EQ(markText(c.students[1].result.marks[1]), QStringLiteral("缺考"));
    EXPECT_EQ(c.leftOut, QStringList{QStringLiteral("王五")});
    // The tie keeps both at the same rank.
    EXPECT_EQ(c.students[0].result.classRank, c.students[2].result.classRank);
    // Averages and bests over the marks there are: 语文 (88+75.5+90)/3, 数学 (92+90)/2.
    EXPECT_EQ(numberText(c.average[0]), QStringLiteral("84.5"));
    // 数学 (92 + 90) / 2 = 91, shown with no decimals.
    EXPECT_EQ(numberText(c.average[1]), QStringLiteral("91"));
    // The best 语文 mark is 赵六's 90.
    EXPECT_EQ(c.best[0], 90.0);
    // Over the three totals there are, (180 + 75.5 + 180) / 3 = 145.1666…, shown as 145.2.
    EXPECT_EQ(numberText(c.averageTotal), QStringLiteral("145.2"));
}

TEST(Slips, ProgressComparesGradePlacesOfTheMatchedStudent)
{
    SlipSet set = smallClass();
    // Earlier results for 张三 and 李四 only, matched by class, id and name; 赵六 has none.
    QList<history::StudentResult> before(2);
    before[0].classNumber = 3, before[0].studentId = 101.0, before[0].name = QStringLiteral("张三"), before[0].gradeRank = 7;
    before[1].classNumber = 3, before[1].studentId = QStringLiteral("007"), before[1].name = QStringLiteral("李四"), before[1].gradeRank = 4;
    compareWith(set, before, QStringLiteral("月考"));
    const auto &s = set.classes[0].students;
    // 张三 went from grade place 7 to 3, up 4; 李四 from 4 to 9, down 5; 赵六, with no earlier result,
    // is 新.
    EXPECT_EQ(s[0].progress, QStringLiteral("进步4名"));
    EXPECT_EQ(s[1].progress, QStringLiteral("退步5名"));
    EXPECT_EQ(s[2].progress, QStringLiteral("新"));
    // A change of zero for a compared student reads 持平.
    EXPECT_EQ(progressText(0, true), QStringLiteral("持平"));
}

TEST(ParentMessages, EveryPlaceholderTakesTheStudentsValue)
{
    SlipSet set = smallClass();
    // Progress is set by hand so {进退步} has a value without calling compareWith.
    set.classes[0].students[1].progress = QStringLiteral("退步5名");
    const ClassSlips &c = set.classes[0];
    // The fields for 李四, the second student.
    const auto fields = messageFields(set, c, c.students[1]);  // 李四
    const struct {
        const char16_t *placeholder, *value;
    } cases[] = {
        {u"{姓名}", u"李四"},         {u"{学号}", u"007"},          {u"{班级}", u"3班"},
        {u"{考试名称}", u"期中考试"}, {u"{语文}", u"75.5"},         {u"{数学}", u"缺考"},
        {u"{总分}", u"75.5"},         {u"{班级名次}", u"3"},        {u"{年级名次}", u"9"},
        {u"{进退步}", u"退步5名"},    {u"{班级平均分}", u"145.2"},  {u"{各科成绩}", u"语文 75.5、数学 缺考"},
        {u"{ 姓名 }", u"李四"},
    };
    for (const auto &t : cases) {
        const FilledMessage m = fillMessage(QString::fromUtf16(t.placeholder), fields);
        EXPECT_EQ(m.text, QString::fromUtf16(t.value)) << QString::fromUtf16(t.placeholder).toStdString();
        // Every placeholder in the table is known, so none is reported.
        EXPECT_TRUE(m.unknown.isEmpty());
    }
    // Not compared: 进退步 says so plainly instead of staying empty.
    EXPECT_EQ(fillMessage(QStringLiteral("{进退步}"), messageFields(set, c, c.students[0])).text, QStringLiteral("—"));
    EXPECT_EQ(fillMessage(DefaultMessageTemplate, messageFields(set, c, c.students[0])).text,
              QStringLiteral("张三家长您好：期中考试成绩如下：语文 88、数学 92，总分180。"));
}

TEST(ParentMessages, UnknownPlaceholdersAreKeptAndNamedOnce)
{
    const QHash<QString, QString> fields{{QStringLiteral("姓名"), QStringLiteral("张三")}};
    // The text mixes a known name, a repeated unknown one, doubled braces, a brace pair spanning a
    // line break and braces left open.
    const FilledMessage m =
        fillMessage(QStringLiteral("{姓名}{历史}{历史}，{{姓名}}，{未完\n}，孤单的{，结尾{"), fields);
    // Known names are replaced, unknown ones stay as written, the inner pair of {{姓名}} is filled
    // inside the outer braces, and a pair spanning a line break or an open brace stays untouched.
    EXPECT_EQ(m.text, QStringLiteral("张三{历史}{历史}，{张三}，{未完\n}，孤单的{，结尾{"));
    // 历史 is named once though it appears twice, and the text spanning the line break is not
    // counted as a placeholder.
    EXPECT_EQ(m.unknown, QStringList{QStringLiteral("历史")});
}

TEST(SlipFiles, NamesFromTeachersTextCannotLeaveTheFolder)
{
    const struct {
        QString id, name, file;
    } cases[] = {
        {QStringLiteral("2024031"), QStringLiteral("张三"), QStringLiteral("2024031-张三.pdf")},
        {QStringLiteral("../.."), QStringLiteral("../etc/passwd"), QStringLiteral("_-_etc_passwd.pdf")},
        {QStringLiteral(""), QStringLiteral("..\\a:b*c?\"<>|"), QStringLiteral("_a_b_c_____.pdf")},
        {QStringLiteral("101"), QStringLiteral("李\x01四\t"), QStringLiteral("101-李四.pdf")},
        {QStringLiteral(""), QStringLiteral(".."), QStringLiteral("学生.pdf")},
        {QStringLiteral("102"), QStringLiteral(""), QStringLiteral("102.pdf")},
    };
    for (const auto &c : cases) {
        // The id and name are joined by "-": slashes, backslashes and reserved characters become
        // "_", leading dots and control characters go, an empty part drops the dash, and when
        // nothing is left the name falls back to 学生.
        const QString file = studentPdfName(c.id, c.name);
        EXPECT_EQ(file, c.file) << c.name.toStdString();
        // No result may contain a path separator or start with a dot.
        EXPECT_FALSE(file.contains(u'/') || file.contains(u'\\') || file.startsWith(u'.'));
    }
    // The folder name is 成绩条, class and exam joined by "-", with the slash replaced and the
    // trailing dots dropped.
    EXPECT_EQ(slipFolderName(QStringLiteral("3班"), QStringLiteral("期中/考试..")), QStringLiteral("成绩条-3班-期中_考试"));
    // Long names are cut to 80 characters.
    EXPECT_EQ(safeFileName(QString(200, u'长'), {}).size(), 80);
}

// A minimal RFC 4180 reader: fields by comma, quoted fields with doubled quotes.
QList<QStringList> readCsv(const QString &text)
{
    // Starts with one empty row; each CRLF outside quotes closes the current row and opens the
    // next.
    QList<QStringList> rows{{}};
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote and a single quote ends the
            // quoting.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += u'"', ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.last() << field, field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            rows.last() << field, field.clear();
            rows << QStringList{};
            ++i;
        } else {
            field += c;
        }
    }
    // The writer's final CRLF opens an empty row, which is dropped here.
    if (rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

TEST(SlipFiles, CsvReadsBackWithBomQuotesAndNoFormulas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("通知.csv"));
    // Plain text, a name with a comma and quotes, a message with a line break, values starting
    // with =, +, - and @, and an empty message.
    const QList<MessageRow> rows = {
        {QStringLiteral("101"), QStringLiteral("张三"), QStringLiteral("3班"), QStringLiteral("语文 88、数学 92")},
        {QStringLiteral("102"), QStringLiteral("李,\"小\"四"), QStringLiteral("3班"), QStringLiteral("第一行\n第二行")},
        {QStringLiteral("103"), QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("3班"), QStringLiteral("+1")},
        {QStringLiteral("-104"), QStringLiteral("@王五"), QStringLiteral("3班"), QStringLiteral("")},
    };
    // writeMessagesCsv returns an error text, empty on success.
    ASSERT_EQ(writeMessagesCsv(path, rows), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which is cut off before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> read = readCsv(QString::fromUtf8(bytes.mid(3)));
    // A header row plus the four students gives five rows.
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read[0], (QStringList{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("通知")}));
    EXPECT_EQ(read[1][3], rows[0].message);
    EXPECT_EQ(read[2][1], rows[1].name);
    EXPECT_EQ(read[2][3], rows[1].message);
    // What a spreadsheet would run as a formula starts with "'" instead.
    EXPECT_EQ(read[3][1], QStringLiteral("'=HYPERLINK(\"x\")"));
    EXPECT_EQ(read[3][3], QStringLiteral("'+1"));
    EXPECT_EQ(read[4][0], QStringLiteral("'-104"));
    EXPECT_EQ(read[4][1], QStringLiteral("'@王五"));
    EXPECT_EQ(read[4][3], QString());

    // Writing into a folder that does not exist must return an error text.
    EXPECT_FALSE(writeMessagesCsv(dir.filePath(QStringLiteral("无此文件夹/通知.csv")), rows).isEmpty());
}

TEST(SlipFiles, TemplateIsKeptWithLineBreaksAndBesideThePasswords)
{
    // The template holds a real line break, a literal backslash-n, quotes and the characters = # ;
    // to check that all of them come back unchanged from the settings file.
    const QString text = QStringLiteral("{姓名}家长：\n成绩 {各科成绩}，\\n 不是换行；\"引号\", = # ;");
    // The unlock password is set first so the check below shows the template is stored beside it
    // without replacing it.
    platform::setUnlockPassword(QStringLiteral("abc"));
    platform::setParentMessageTemplate(text);
    EXPECT_EQ(platform::parentMessageTemplate(), text);
    EXPECT_EQ(platform::unlockPassword(), QStringLiteral("abc"));
    platform::setParentMessageTemplate(QStringLiteral("第二个"));
    EXPECT_EQ(platform::parentMessageTemplate(), QStringLiteral("第二个"));
    QFile file(platform::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After two writes the key appears once in the file, so the second write replaced the first.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("ParentMessageTemplate")), 1);
}

}  // namespace
}  // namespace quorvane::slips
