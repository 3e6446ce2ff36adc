#pragma once
// PaperAnalysisDialog (Qt object name "UserForm6").
// "查试卷分析": names the class and the subject whose paper is analysed.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class PaperAnalysisDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaperAnalysisDialog(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *TextBox3;  // class
    QLabel *Label3;       // "<=" and the class count
    QLabel *Label2;
    QComboBox *ComboBox1; // subject
    QPushButton *CommandButton1;
    QPushButton *CommandButton2;

    // Fills the subject list and the class hint from the workbook; false
    // (with the message shown) when they cannot be read.
    bool UserForm_Initialize();

public slots:
    void CommandButton1_Click();
    void CommandButton2_Click();
};

// The menu item "试卷分析": the one dialog, created and initialised on first
// use; it does not open when its lists cannot be read.
void Show_Paper_Analysis_Dialog(QWidget *parent = nullptr);
PaperAnalysisDialog *paperAnalysisDialog();  // the open dialog, if any

}  // namespace quorvane
