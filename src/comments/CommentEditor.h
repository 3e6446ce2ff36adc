#pragma once
// CommentEditor (Qt object name "UserForm7").
// The comment editor: the teacher writes each student's comment from phrase
// lists, sets the conduct grade and saves both into "写评语"; its page
// "确定" points the comment and report-card sheets at a class.

#include "CommentCommands.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quorvane {

// A phrase list's box: tells when the mouse button is released over it.
class PhraseSource : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
signals:
    void mouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class CommentEditor : public QDialog {
    Q_OBJECT
public:
    explicit CommentEditor(QWidget *parent = nullptr);

    QLabel *Label3;
    QLineEdit *TextBox12;  // the student's sequence number
    QLineEdit *TextBox20;  // "学号:" and column A
    QLineEdit *TextBox14;  // the name
    QLabel *Label2;
    QPlainTextEdit *TextBox13;  // the comment
    QComboBox *ComboBox1;       // conduct grade

    QTabWidget *MultiPage1;  // nine phrase lists
    PhraseSource *TextBox10, *TextBox9, *TextBox8, *TextBox7, *TextBox2, *TextBox3, *TextBox4, *TextBox5,
        *TextBox6;
    QTabWidget *MultiPage3;  // three lists of model comments
    PhraseSource *TextBox17, *TextBox18, *TextBox19;
    std::array<PhraseSource *, 12> phraseSources;  // in the order of the pages

    QPushButton *CommandButton6;  // fetch
    QPushButton *CommandButton4;  // save
    QPushButton *CommandButton2;  // close
    QPushButton *CommandButton5;  // previous
    QPushButton *CommandButton7;  // next
    QLabel *Label1;

    QTabWidget *MultiPage4;  // report-card setup
    QComboBox *ComboBox2;
    QLabel *Label5;
    QLineEdit *TextBox22;
    QPushButton *CommandButton8;

    void UserForm_Initialize();

    inline static const QString UnsavedCommentQuestion = QStringLiteral("评语还没有保存，要保存吗？");
    bool commentUnsaved() const { return commentUnsaved_; }

public slots:
    void TextBox12_Change();
    void CommandButton4_Click();
    void CommandButton6_Click();
    void CommandButton5_Click();
    void CommandButton7_Click();
    void CommandButton2_Click();
    void CommandButton8_Click();

protected:
    // Closing with a comment typed or picked but not saved asks first.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    CommentEditorState state() const;
    void showState(const CommentEditorState &state);
    void runCommand(void (*command)(Workbook &, CommentEditorState &));
    bool mayClose();

    bool commentUnsaved_ = false;  // the comment box holds text that was typed or picked, not saved
    bool fillingBoxes_ = false;    // the program, not the teacher, is changing the boxes
};

// The toolbar's "写评语": the one comment editor, created on first use.
void Show_Comment_Editor(QWidget *parent = nullptr);
CommentEditor *commentEditor();  // the open editor, if any

// Set by the program: the line under the displays about student n of the
// class "写评语" shows (their grade rank across the archived exams); empty
// for no line.
extern std::function<QString(const Workbook &, int)> rankHistoryLine;

}  // namespace quorvane
