// The phrase lists as the editor's boxes receive them, and picking from them.

#include "PhraseBanks.h"
#include "CommentEditor.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Checks the phrase lists the comment editor offers, and picking from them. phraseBankText of the
// nine phrase pages and three model pages is split at CRLF, then counted, searched for sample
// lines and checked for repeats and layout. The PhrasePicking fixture builds and initialises a
// CommentEditor for each test. It simulates a pick as a text selection in a source box followed by
// a mouse release, which inserts the selection into TextBox13 at its cursor. The last test checks
// the tab captions, tooltip, combo boxes and first cursor position the editor opens with.
struct BankCase {
    // Expected number of non-blank lines in the bank.
    int lines;
    // Lines that must appear exactly, untrimmed, in the bank.
    QStringList samples;
};

// Splits at CRLF; a trailing CRLF would give an empty last line, which the test rules out.
QStringList linesOf(const PhraseBank &bank) { return phraseBankText(bank).split(QStringLiteral("\r\n")); }

// Trims each line and drops blank ones, so counts ignore spacing lines and indentation.
QStringList withText(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

TEST(PhraseBanks, CountsSamplesAndNoRepeats)
{
    const std::array<BankCase, 9> phrases = {{
        {95, {"你很聪明，也很可爱。", "你聪明而又有敢作敢为的作风。"}},
        {96, {"课堂上回答问题，声音清脆响亮。", "课堂上你专心听讲，积极举手发言。"}},
        {95, {"按时完成作业，字迹工整。", "老师布置的作业一定要认真完成。"}},
        {95, {"学习成绩一直保持优秀。", "你的学习非常棒，继续努力！"}},
        {71, {"对班集体工作很关心。", "工作积极，乐意为老师当小助手。"}},
        {67, {"懂得尊敬老师、友爱同学。", "和同学相处有进步，有时肯谦让。"}},
        {73, {"班级的墙报常看到你漂亮的粉笔字。", "能写一手好的钢笔字和好作文。"}},
        {65, {"个人卫生方面还不太注意。", "可惜的是你有时粗心大意。"}},
        {95, {"改掉你的坏习惯，老师喜欢你！", "老师希望你和同学间要友爱团结。"}},
    }};
    // Total line counts of the three model pages; these pages are checked to have no blank lines.
    const std::array<int, 3> models = {78, 86, 66};
    // Counts banks whose text begins with an empty line.
    int emptyFirstLines = 0;
    for (size_t i = 0; i < phrases.size(); ++i) {
        const PhraseBank &bank = phrasePages()[i];
        SCOPED_TRACE(bank.caption.toStdString());
        const QStringList lines = linesOf(bank);
        const QStringList texts = withText(lines);
        // Only lines with text are counted, and a set of them of the same size means none repeats.
        EXPECT_EQ(texts.size(), phrases[i].lines);
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
        for (const QString &sample : phrases[i].samples)
            EXPECT_TRUE(lines.contains(sample)) << sample.toStdString();
        // A bank starting with CRLF gives an empty first element; none may end with one.
        emptyFirstLines += lines.first().isEmpty();
        EXPECT_FALSE(lines.last().isEmpty());
    }
    // At least two of the nine banks start with a blank line.
    EXPECT_GE(emptyFirstLines, 2);
    // "存在问题" starts with a long run of spaces before its first phrase.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ {20,}\\S")).match(linesOf(phrasePages()[7]).first()).hasMatch());

    for (size_t i = 0; i < models.size(); ++i) {
        const PhraseBank &bank = modelPages()[i];
        SCOPED_TRACE(bank.caption.toStdString());
        const QStringList lines = linesOf(bank);
        EXPECT_EQ(lines.size(), models[i]);
        EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        // Each model line starts with two spaces and has text after them.
        for (const QString &line : lines)
            EXPECT_TRUE(line.startsWith(QStringLiteral("  ")) && !line.trimmed().isEmpty()) << line.toStdString();
    }
    // The first model list numbers its paragraphs 1 … 74 behind the indentation.
    const QStringList top = linesOf(modelPages()[0]);
    QList<int> numbers;
    // Matches leading spaces, a number, then "、", capturing the number.
    static const QRegularExpression numbered(QStringLiteral("^ +(\\d+)、"));
    for (const QString &line : top)
        if (const auto m = numbered.match(line); m.hasMatch())
            numbers << m.captured(1).toInt();
    // Of the first model page's 78 lines, 74 are numbered, running 1 to 74 in order; the other 4
    // carry no number.
    ASSERT_EQ(numbers.size(), 74);
    for (int n = 0; n < 74; ++n)
        EXPECT_EQ(numbers[n], n + 1);
}

class PhrasePicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = new CommentEditor;
        editor->UserForm_Initialize();
    }
    void TearDown() override { delete editor; }

    // Selects `length` characters from `start` in the source and releases the mouse over it.
    void pick(PhraseSource *source, int start, int length)
    {
        // Anchors at start and moves to start + length with KeepAnchor, giving a selection of that
        // length; a length of 0 selects nothing.
        QTextCursor cursor = source->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        source->setTextCursor(cursor);
        // The release, not a click, triggers the insert; the point (5, 5) only has to lie inside
        // the viewport.
        QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Character offset of text in the source's plain text, as used by pick.
    int find(PhraseSource *source, const QString &text) { return int(source->toPlainText().indexOf(text)); }

    CommentEditor *editor = nullptr;
};

TEST_F(PhrasePicking, InsertsExactlyTheSelectionAtTheInsertionPoint)
{
    PhraseSource *overall = editor->TextBox10;
    const QString clever = QStringLiteral("你很聪明，也很可爱。");
    const QString bold = QStringLiteral("你聪明而又有敢作敢为的作风。");

    // Part of one line.
    pick(overall, find(overall, clever) + 1, 4);
    // Offset +1 and length 4 take "很聪明，", skipping the first 你.
    EXPECT_EQ(editor->TextBox13->toPlainText(), QStringLiteral("很聪明，"));

    // Two more picks line up behind it, nothing between them; one spans a line break.
    pick(editor->TextBox6, find(editor->TextBox6, QStringLiteral("老师喜欢你！")), 6);
    // Starts 3 characters before the line's end, so it takes "可爱。", the line break and the first 2
    // characters of the next line, 6 in all.
    pick(overall, find(overall, clever) + clever.size() - 3, 3 + 1 + 2);
    EXPECT_EQ(editor->TextBox13->toPlainText(),
              QStringLiteral("很聪明，老师喜欢你！可爱。\n") + bold.left(2));
    EXPECT_TRUE(overall->toPlainText().contains(clever + u'\n' + bold));  // the source is not changed

    // A selection in the comment box is replaced; the insertion point follows the text.
    QTextCursor cursor = editor->TextBox13->textCursor();
    // Selects the first 3 characters, "很聪明", of the comment box, which the next pick replaces.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor->TextBox13->setTextCursor(cursor);
    const QString model = editor->TextBox19->toPlainText().mid(4, 5);
    // The 5 model characters replace the 3 selected ones, and the cursor ends right after the
    // insert, at 5.
    pick(editor->TextBox19, 4, 5);
    EXPECT_EQ(editor->TextBox13->toPlainText(), model + QStringLiteral("，老师喜欢你！可爱。\n") + bold.left(2));
    EXPECT_EQ(editor->TextBox13->textCursor().position(), 5);

    // A click without a selection adds nothing.
    const QString before = editor->TextBox13->toPlainText();
    // A zero-length selection leaves the comment box unchanged.
    pick(overall, 10, 0);
    EXPECT_EQ(editor->TextBox13->toPlainText(), before);
}

TEST_F(PhrasePicking, EditorOpensWithItsListsAndCaptions)
{
    QStringList tabs;
    // The tab captions of MultiPage1, in order.
    for (int i = 0; i < editor->MultiPage1->count(); ++i)
        tabs << editor->MultiPage1->tabText(i);
    EXPECT_EQ(tabs.join(u' '), QStringLiteral("总体印象 上课表现 作业情况 学习情况 班务 交际 特长 存在问题 希望"));
    EXPECT_EQ(editor->MultiPage3->tabToolTip(2), QStringLiteral("后进生的评语！"));
    EXPECT_EQ(editor->ComboBox1->currentText(), QStringLiteral("操行等第"));
    EXPECT_EQ(editor->ComboBox1->count(), 4);
    // The 15th entry of ComboBox2 reads "15", and nothing is chosen at first.
    EXPECT_EQ(editor->ComboBox2->itemText(14), QStringLiteral("15"));
    EXPECT_TRUE(editor->ComboBox2->currentText().isEmpty());
    EXPECT_EQ(editor->TextBox5->textCursor().position(), 0);
    // Looking the box up by object name finds the same widget, so TextBox17 carries its own name.
    EXPECT_EQ(editor->findChild<QWidget *>(QStringLiteral("TextBox17")), editor->TextBox17);
}

}  // namespace
}  // namespace quorvane
