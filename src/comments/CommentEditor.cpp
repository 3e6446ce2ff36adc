/*
 * Builds the single comment editor window and joins its boxes and buttons to the comment commands
 * and to report-card setup. Each command gets a CommentEditorState copied from the boxes by
 * state() and works on the session's workbook inside session::runHandler. For fetching and
 * browsing, showState writes the result back before the messages show. fillingBoxes_ and
 * commentUnsaved_ track whether the comment box holds typed text not yet saved, so that closing
 * can ask first. A mouse release in a phrase box hands its selection to Pick_Phrase, and a line
 * under the displays follows the student through rankHistoryLine.
 */
#include "CommentEditor.h"

#include "Fonts.h"
#include "MessageBox.h"
#include "PhraseBanks.h"
#include "PhrasePick.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorvane {

using platform::twipsRect;

void PhraseSource::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);  // the selection is complete first
    emit mouseUp();
}

namespace {

// Empties when the editor is deleted on close, so Show_Comment_Editor then builds a new one and
// commentEditor() returns null in the meantime.
QPointer<CommentEditor> theEditor;

// Keeps `line` on the looked-up student: once per change of the number or of
// a display, after the lookup has finished. The line is extra information, so
// a failing read leaves it empty and says nothing.
void followRankHistory(CommentEditor *editor, QLabel *line)
{
    // pending is shared by every copy of refresh. One edit can change the number box and both
    // displays, and only the first of those signals queues a read; later ones return until the
    // queued read has run.
    auto pending = std::make_shared<bool>(false);
    auto refresh = [editor, line, pending] {
        if (std::exchange(*pending, true))
            return;
        // Queued with line as its context, so the read waits until the current handler (e.g. the
        // lookup in TextBox12_Change) has filled the displays, and it never runs once line is
        // gone.
        QMetaObject::invokeMethod(
            line,
            [editor, line, pending] {
                *pending = false;
                QString text;
                const std::optional<int> n = studentNumber(editor->TextBox12->text());
                try {
                    // rankHistoryLine may be empty and wb null; either one leaves the line blank.
                    if (n && rankHistoryLine && wb)
                        text = rankHistoryLine(*wb, *n);
                } catch (const std::exception &) {  // SpreadsheetError and the like
                    text.clear();
                }
                line->setText(text);
                line->setToolTip(text);
            },
            Qt::QueuedConnection);
    };
    QObject::connect(editor->TextBox12, &QLineEdit::textChanged, line, refresh);
    QObject::connect(editor->TextBox20, &QLineEdit::textChanged, line, refresh);
    QObject::connect(editor->TextBox14, &QLineEdit::textChanged, line, refresh);
}

const QColor Teal(0, 96, 96);

template <typename W>
W *named(W *widget, const char *name, double pointSize = 10.5)
{
    widget->setObjectName(QLatin1String(name));
    widget->setFont(platform::songFont(pointSize));
    return widget;
}

// All three roles are set, so the same call colours a label's text, an edit box's text and a
// button's caption.
void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
}

// A locked display box: transparent, with a single border.
QLineEdit *displayBox(QWidget *parent, const char *name)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    // NoFocus takes the displays out of the tab chain and keeps the cursor from landing in them.
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: 1px solid #808080; }"));
    return box;
}

void wrapBox(QPlainTextEdit *box)
{
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QWidget *page(QTabWidget *pages, const QString &caption, const QString &tip = {})
{
    auto *w = new QWidget;
    // addTab returns the tab's index, which is needed to attach the tooltip; an empty tip attaches
    // none.
    const int index = pages->addTab(w, caption);
    if (!tip.isEmpty())
        pages->setTabToolTip(index, tip);
    return w;
}

}  // namespace

CommentEditor::CommentEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserForm7"));
    setWindowTitle(QStringLiteral("写评语"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(platform::twipsSize(15480, 10320));
    setFont(platform::songFont(10.5));

    // Top row: the student.
    Label3 = named(new QLabel(QStringLiteral("请输入该学生的序号:"), this), "Label3");
    Label3->setGeometry(twipsRect(120, 180, 2280, 300));
    setTextColour(Label3, Teal);
    TextBox12 = named(new QLineEdit(this), "TextBox12", 12);
    TextBox12->setGeometry(twipsRect(2400, 120, 900, 390));
    setTextColour(TextBox12, Qt::blue);
    TextBox20 = displayBox(this, "TextBox20");
    TextBox20->setGeometry(twipsRect(3420, 120, 2520, 390));
    TextBox14 = displayBox(this, "TextBox14");
    TextBox14->setGeometry(twipsRect(6060, 120, 2520, 390));
    // Under the displays: the student's grade rank across the archived exams.
    auto *rankHistory = named(new QLabel(this), "rankHistory", 9);
    rankHistory->setGeometry(twipsRect(2400, 540, 6480, 270));
    setTextColour(rankHistory, Teal);

    // The comment and its grade.
    Label2 = named(new QLabel(QStringLiteral("写评语"), this), "Label2", 12);
    Label2->setGeometry(twipsRect(120, 720, 1260, 360));
    setTextColour(Label2, Qt::red);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(twipsRect(120, 1200, 1320, 390));
    TextBox13 = named(new QPlainTextEdit(this), "TextBox13", 11);
    TextBox13->setGeometry(twipsRect(1500, 840, 7380, 2160));  // below the rank history
    wrapBox(TextBox13);
    setTextColour(TextBox13, Qt::blue);

    // Report-card setup, top right.
    MultiPage4 = named(new QTabWidget(this), "MultiPage4");
    MultiPage4->setGeometry(twipsRect(9000, 60, 6360, 2940));
    QWidget *classPage = page(MultiPage4, QStringLiteral("任教班级"));
    ComboBox2 = named(new QComboBox(classPage), "ComboBox2", 12);
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setGeometry(twipsRect(360, 480, 1200, 420));
    Label5 = named(new QLabel(QStringLiteral("班"), classPage), "Label5", 12);
    Label5->setGeometry(twipsRect(1680, 510, 600, 360));
    QWidget *teacherPage = page(MultiPage4, QStringLiteral("班主任姓名"));
    TextBox22 = named(new QLineEdit(teacherPage), "TextBox22", 12);
    TextBox22->setGeometry(twipsRect(360, 480, 2400, 420));
    QWidget *confirmPage = page(MultiPage4, QStringLiteral("确定"));
    CommandButton8 = named(new QPushButton(QStringLiteral("确定"), confirmPage), "CommandButton8", 12);
    CommandButton8->setGeometry(twipsRect(360, 480, 1440, 480));

    // Phrase lists in the middle, model comments at the bottom.
    MultiPage1 = named(new QTabWidget(this), "MultiPage1");
    MultiPage1->setGeometry(twipsRect(120, 3120, 12600, 3300));
    MultiPage3 = named(new QTabWidget(this), "MultiPage3");
    MultiPage3->setGeometry(twipsRect(120, 6540, 12600, 3660));
    // Each bank gets its own page, and the page's PhraseSource fills it through a layout with
    // 2-pixel margins.
    auto source = [](QTabWidget *pages, const PhraseBank &bank) {
        QWidget *w = page(pages, bank.caption, bank.tip);
        auto *box = new PhraseSource(w);
        box->setObjectName(bank.boxName);
        box->setFont(platform::songFont(10.5));
        wrapBox(box);
        auto *fill = new QVBoxLayout(w);
        fill->setContentsMargins(2, 2, 2, 2);
        fill->addWidget(box);
        return box;
    };
    // i runs on across both lists: phrase pages take the first indices and model pages the ones
    // after. UserForm_Initialize fills them in this same order.
    int i = 0;
    for (const PhraseBank &bank : phrasePages())
        phraseSources[i++] = source(MultiPage1, bank);
    for (const PhraseBank &bank : modelPages())
        phraseSources[i++] = source(MultiPage3, bank);
    // Members are bound by index, so TextBox10 is the box of the first phrase page.
    TextBox10 = phraseSources[0], TextBox9 = phraseSources[1], TextBox8 = phraseSources[2];
    TextBox7 = phraseSources[3], TextBox2 = phraseSources[4], TextBox3 = phraseSources[5];
    TextBox4 = phraseSources[6], TextBox5 = phraseSources[7], TextBox6 = phraseSources[8];
    TextBox17 = phraseSources[9], TextBox18 = phraseSources[10], TextBox19 = phraseSources[11];

    // Buttons at the right.
    CommandButton6 = named(new QPushButton(QStringLiteral("调该生已有评语修改"), this), "CommandButton6");
    CommandButton6->setGeometry(twipsRect(12840, 3480, 2520, 600));
    CommandButton4 = named(new QPushButton(QStringLiteral("好!保存到EXCEL表中"), this), "CommandButton4");
    CommandButton4->setGeometry(twipsRect(12840, 4380, 2520, 600));
    setTextColour(CommandButton4, Qt::red);
    CommandButton2 = named(new QPushButton(QStringLiteral("关闭此窗口"), this), "CommandButton2");
    CommandButton2->setGeometry(twipsRect(12840, 5280, 2520, 600));
    CommandButton5 = named(new QPushButton(QStringLiteral("≤\u3000\u3000"), this), "CommandButton5", 12);
    CommandButton5->setToolTip(QStringLiteral("向前查"));
    CommandButton5->setGeometry(twipsRect(12840, 6600, 1200, 450));
    CommandButton7 = named(new QPushButton(QStringLiteral("≥"), this), "CommandButton7", 12);
    CommandButton7->setToolTip(QStringLiteral("向后查"));
    CommandButton7->setGeometry(twipsRect(14160, 6600, 1200, 450));
    Label1 = named(new QLabel(QStringLiteral("先按住左键拖动选择要写的评语内容.再松开左键.选择的内容即可到上面的写评语框中."
                                             "并可在写评语框进行修改,输入内容.当该生评语内容全部写好后,"
                                             "点按钮[好!写到EXCEL]."),
                              this),
                   "Label1", 9);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(twipsRect(12840, 7200, 2520, 3000));
    setTextColour(Label1, Teal);

    // No button answers Enter: Enter in the number box looks the student up,
    // elsewhere it does nothing (the report-card button rewrites and saves
    // the workbook, and must only run when clicked).
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Enter looks the student up again even when the text has not changed, which textChanged alone
    // would not do.
    connect(TextBox12, &QLineEdit::returnPressed, this, &CommentEditor::TextBox12_Change);
    connect(TextBox13, &QPlainTextEdit::textChanged, this, [this] {
        // Text set while fillingBoxes_ is on comes from the sheet and changes nothing. Typed text
        // marks the comment unsaved unless it is blank.
        if (!fillingBoxes_)
            commentUnsaved_ = !TextBox13->toPlainText().trimmed().isEmpty();
    });

    // Every edit of the number looks the student up. This is connected before followRankHistory's
    // handler on the same signal.
    connect(TextBox12, &QLineEdit::textChanged, this, &CommentEditor::TextBox12_Change);
    // Each box is captured by value, so a mouse release copies the selection of the box it came
    // from into TextBox13.
    for (PhraseSource *box : phraseSources)
        connect(box, &PhraseSource::mouseUp, this, [this, box] { Pick_Phrase(box, TextBox13); });
    connect(CommandButton4, &QPushButton::clicked, this, &CommentEditor::CommandButton4_Click);
    connect(CommandButton6, &QPushButton::clicked, this, &CommentEditor::CommandButton6_Click);
    connect(CommandButton5, &QPushButton::clicked, this, &CommentEditor::CommandButton5_Click);
    connect(CommandButton7, &QPushButton::clicked, this, &CommentEditor::CommandButton7_Click);
    connect(CommandButton2, &QPushButton::clicked, this, &CommentEditor::CommandButton2_Click);
    connect(CommandButton8, &QPushButton::clicked, this, &CommentEditor::CommandButton8_Click);
    followRankHistory(this, rankHistory);
}

void CommentEditor::UserForm_Initialize()
{
    // Same order as in the constructor, so each box gets the text of the bank it was made for.
    int i = 0;
    for (const PhraseBank &bank : phrasePages())
        phraseSources[i++]->setPlainText(phraseBankText(bank));
    for (const PhraseBank &bank : modelPages())
        phraseSources[i++]->setPlainText(phraseBankText(bank));
    // Every box shows its text from the top.
    TextBox13->moveCursor(QTextCursor::Start);
    for (PhraseSource *box : phraseSources)
        box->moveCursor(QTextCursor::Start);

    for (const char16_t *grade : {u"优", u"良", u"中", u"差"})
        ComboBox1->addItem(QString::fromUtf16(grade));
    // With no item chosen, the edit shows UntouchedGrade, and state() reads that text as the grade
    // until one is picked or typed.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(UntouchedGrade);
    for (int k = 1; k <= 15; ++k)
        ComboBox2->addItem(QString::number(k));
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
}

CommentEditorState CommentEditor::state() const
{
    // messages starts empty, so after a command the list holds only that command's messages.
    return {TextBox12->text(), TextBox20->text(), TextBox14->text(), TextBox13->toPlainText(),
            ComboBox1->currentText()};
}

void CommentEditor::showState(const CommentEditorState &s)
{
    {
        // Blocking TextBox12's signals keeps setText from running TextBox12_Change again, and from
        // running the rank refresh connected to this box.
        const QSignalBlocker quiet(TextBox12);  // the command has looked the student up already
        if (TextBox12->text() != s.number)
            TextBox12->setText(s.number);
    }
    TextBox20->setText(s.studentId);
    TextBox14->setText(s.name);
    // Only a changed comment is replaced, which keeps the cursor and the unsaved flag of an
    // unchanged one. fillingBoxes_ stops the textChanged handler from counting the new text as
    // typed.
    if (TextBox13->toPlainText() != s.comment) {
        fillingBoxes_ = true;
        TextBox13->setPlainText(s.comment);
        fillingBoxes_ = false;
        commentUnsaved_ = false;  // it shows what the sheet holds
    }
    if (ComboBox1->currentText() != s.grade)
        ComboBox1->setEditText(s.grade);
}

// The boxes show what the command read before its messages say anything
// about it.
void CommentEditor::runCommand(void (*command)(Workbook &, CommentEditorState &))
{
    CommentEditorState s = state();
    // runHandler's result is not checked: the boxes and any messages gathered so far are shown
    // even when the command failed partway.
    session::runHandler(this, [&] { command(*wb, s); });
    showState(s);
    for (const QString &text : s.messages)
        platform::msgBox(this, text, platform::PlainTitle);
}

bool CommentEditor::mayClose()
{
    // A blank comment never asks, whatever the flag says.
    if (!commentUnsaved_ || TextBox13->toPlainText().trimmed().isEmpty())
        return true;
    switch (platform::askYesNoCancel(this, UnsavedCommentQuestion, platform::PlainTitle)) {
    case platform::Answer::Yes:
        // Yes saves through the button's own handler, which clears commentUnsaved_ only when
        // Save_Comment wrote.
        CommandButton4_Click();
        return !commentUnsaved_;  // a refused or failed save keeps the editor open
    case platform::Answer::No:
        return true;
    case platform::Answer::Cancel:
        return false;
    }
    // Any other answer keeps the editor open.
    return false;
}

void CommentEditor::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    commentUnsaved_ = false;  // answered already: closing asks no more
    QDialog::closeEvent(event);
}

void CommentEditor::reject()
{
    // Escape and any other reject go through the same question as the close button.
    if (mayClose()) {
        commentUnsaved_ = false;  // answered already: closing asks no more
        QDialog::reject();
    }
}

void CommentEditor::TextBox12_Change()
{
    CommentEditorState s = state();
    // Only a usable number reaches the workbook; otherwise the displays are emptied here without
    // reading anything.
    if (studentNumber(s.number)) {
        session::runHandler(this, [&] { Look_Up_Student(*wb, s); });
    } else {
        s.name.clear();  // nothing to look up
        s.studentId.clear();
    }
    showState(s);
}

void CommentEditor::CommandButton4_Click()
{
    const CommentEditorState s = state();
    bool saved = false;
    // saved stays false when Save_Comment refuses or runHandler catches a failure. The comment
    // then stays marked unsaved, and closing asks again.
    session::runHandler(this, [&] { saved = Save_Comment(*wb, s, this); });
    if (saved)
        commentUnsaved_ = false;
}

void CommentEditor::CommandButton6_Click() { runCommand(&Fetch_Comment); }
void CommentEditor::CommandButton5_Click() { runCommand(&Previous_Student); }
void CommentEditor::CommandButton7_Click() { runCommand(&Next_Student); }
void CommentEditor::CommandButton2_Click() { close(); }

void CommentEditor::CommandButton8_Click()
{
    // Both texts are taken before the handler runs; text typed into ComboBox2 counts as well as a
    // listed item.
    const QString choice = ComboBox2->currentText();
    const QString teacher = TextBox22->text();
    session::runHandler(this, [&] { Set_Up_Report_Cards(*wb, choice, teacher, this); });
}

void Show_Comment_Editor(QWidget *parent)
{
    if (!theEditor) {
        theEditor = new CommentEditor(parent);
        // Runs once per new editor, right after construction, so reopening an existing editor does
        // not add the list items twice.
        theEditor->UserForm_Initialize();
    }
    theEditor->show();
    theEditor->raise();
    theEditor->activateWindow();
}

CommentEditor *commentEditor() { return theEditor; }

// While it is empty, followRankHistory leaves the rank line blank.
std::function<QString(const Workbook &, int)> rankHistoryLine;

}  // namespace quorvane
