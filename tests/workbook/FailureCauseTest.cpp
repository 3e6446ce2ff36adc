// Causes of failures in the teacher's words: from the system, from Qt's file
// classes and from a real LibreOffice.

#include "FailureCause.h"
#include "Layout.h"
#include "Printing.h"
#include "SofficeFixture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>

using namespace quorvane;
using namespace quorvane::platform;

namespace {

// Returns true once four or more ASCII letters stand in a row, for example "Error". In "abc1de",
// the digit resets the run, so the result is false.
bool hasLatinWord(const QString &text)
{
    int run = 0;
    for (QChar c : text) {
        run = (c.isLetter() && c.unicode() < 128) ? run + 1 : 0;
        if (run >= 4)
            return true;
    }
    return false;
}

// The words before the first bracket: what the teacher reads first.
QString wordsPart(const QString &text) { return text.section(u'（', 0, 0); }

}  // namespace

TEST(FailureCause, SystemAndQtTextsBecomeWordsWithTheTechnicalTextAfterThem)
{
    const struct {
        int errnum;
        QString words;
    } cases[] = {
        {ENOENT, QStringLiteral("文件或文件夹不存在")}, {EACCES, QStringLiteral("没有权限")},
        {ENOSPC, QStringLiteral("磁盘已满")},           {EROFS, QStringLiteral("磁盘是只读的")},
        {EIO, QStringLiteral("磁盘读写出错")},          {12345, QStringLiteral("原因不明")},
    };
    // Each errno is checked against systemCause. Its strerror text is checked against causeOfText,
    // both alone and inside a Qt-style sentence.
    for (const auto &c : cases) {
        EXPECT_EQ(systemCause(c.errnum), c.words) << c.errnum;
        // Qt's errorString() carries the system's text, alone or in a sentence.
        const QString system = QString::fromLocal8Bit(std::strerror(c.errnum));
        for (const QString &technical : {system, QStringLiteral("Cannot open for output: ") + system})
            if (c.errnum != 12345)
                EXPECT_EQ(causeOfText(technical), c.words + u'（' + technical + u'）') << technical.toStdString();
    }
    EXPECT_EQ(causeOfText(QString()), QStringLiteral("原因不明"));
    // If the technical text is only blanks, no bracket is added.
    EXPECT_EQ(withTechnicalText(QStringLiteral("没有权限"), QStringLiteral("  ")), QStringLiteral("没有权限"));

    // A real file that cannot be opened, and one whose folder is missing.
    QTemporaryDir dir;
    // A plain file named "a" makes "a/b.txt" impossible to create, because a part of the path is
    // not a folder.
    QFile inFolderThatIsAFile(dir.filePath(QStringLiteral("a")));
    ASSERT_TRUE(inFolderThatIsAFile.open(QIODevice::WriteOnly));
    inFolderThatIsAFile.close();
    QSaveFile notAFolder(dir.filePath(QStringLiteral("a/b.txt")));
    EXPECT_FALSE(notAFolder.open(QIODevice::WriteOnly));
    EXPECT_TRUE(fileCause(notAFolder).startsWith(QStringLiteral("路径中的某一项不是文件夹（")))
        << fileCause(notAFolder).toStdString();
    // The folder "no" does not exist, so the cause is that the file or folder is missing.
    QFile missing(dir.filePath(QStringLiteral("no/such.txt")));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fileCause(missing).startsWith(QStringLiteral("文件或文件夹不存在（"))) << fileCause(missing).toStdString();
}

TEST(FailureCause, LibreOfficeErrorCodesAndMessagesBecomeWords)
{
    const struct {
        const char *technical;
        QString words;
    } cases[] = {
        {"SfxBaseModel::impl_store <file:///x.xls> failed: 0x507(Error Area:Io Class:Access Code:7)",
         QStringLiteral("没有权限，或文件正被别的程序使用")},
        {"0x507(Error Area:Io Class:Access Code:7) at ./sfx2/source/doc/sfxbasemodel.cxx:3207 at ./sfx2/x.cxx:1783",
         QStringLiteral("没有权限，或文件正被别的程序使用")},
        {"0x20d(Error Area:Io Class:Write Code:13)", QStringLiteral("无法写入文件（磁盘可能已满）")},
        {"0x31a(Error Area:Io Class:Volume Code:26)", QStringLiteral("磁盘已满或磁盘不可用")},
        {"0x219(Error Area:Io Class:NotExists Code:25)", QStringLiteral("文件或文件夹不存在")},
        {"Binary URP bridge already disposed", QStringLiteral("LibreOffice Calc 已退出或已断开连接")},
        {"Unsupported URL <file:///x.xls>: \"type detection failed\"", QStringLiteral("文件不是可读的电子表格")},
        {"com.sun.star.lang.IndexOutOfBoundsException", QStringLiteral("LibreOffice Calc 报告了错误")},
    };
    for (const auto &c : cases) {
        const QString technical = QString::fromUtf8(c.technical);
        // Everything from the first " at ./" onward is dropped. In the second case, this leaves
        // only "0x507(...)" inside the bracket.
        const QString shown = technical.section(QStringLiteral(" at ./"), 0, 0);  // Calc's source lines go
        EXPECT_EQ(calcCause(technical), c.words + u'（' + shown + u'）') << c.technical;
    }
}

// A failure inside Calc reaches the teacher as what failed, the cause in
// words, and Calc's own text only after them in brackets.
using FailureCauseInCalc = quorvane::test::WorkbookTest;
TEST_F(FailureCauseInCalc, AFailedPdfExportSaysWhyInWords)
{
    QTemporaryDir dir;
    // The file "成绩单" stands where the export expects a folder, so Calc cannot write the PDF below
    // it.
    QFile inTheWay(dir.filePath(QStringLiteral("成绩单")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    try {
        exportSheetPdf(workbook(), workbook().sheets(layout::ReportSheet), inTheWay.fileName() + QStringLiteral("/1班.pdf"));
        FAIL() << "the PDF was written below a file";
    } catch (const SpreadsheetError &e) {
        const QString words = wordsPart(e.message());
        EXPECT_TRUE(words.startsWith(QStringLiteral("无法写入文件“"))) << e.message().toStdString();
        // After the closing quote, past the file name, the words must not contain an untranslated
        // Latin word.
        EXPECT_FALSE(hasLatinWord(words.section(u'”', -1))) << e.message().toStdString();
        EXPECT_FALSE(words.contains(QStringLiteral("报告了错误"))) << "Calc's error code not read: " << e.message().toStdString();
        // The message is expected to end with Calc's text in brackets, followed by a full stop.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("）。"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral(".cxx:"))) << "Calc's source lines kept: " << e.message().toStdString();
    }
}
