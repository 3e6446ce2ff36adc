#pragma once
// "成绩条与家长通知…": one dialog for the classes, what a slip shows and the
// three outputs (the sheet "成绩条", the parent messages, one PDF per
// student). The procedures live in SlipSheet.h and ParentMessage.h.

#include "ParentMessage.h"
#include "SlipSheet.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quorvane::slips {

class SlipsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SlipsDialog(QWidget *parent = nullptr);
    bool initialise();  // reads the workbook; false when there is nothing to show

    QComboBox *classBox;
    QCheckBox *classRankBox, *gradeRankBox, *progressBox, *referenceBox;
    QComboBox *examBox;  // the archived exam 进退步 compares with
    QLabel *subjectsLabel;
    QPushButton *sheetButton;
    QLineEdit *folderEdit;
    QPushButton *folderButton, *pdfButton;
    QPlainTextEdit *templateEdit;
    QLabel *problemLabel, *previewLabel;
    QPlainTextEdit *previewEdit;
    QPushButton *previousButton, *nextButton, *copyButton, *csvButton;
    QPushButton *closeButton;

    // The students the messages go to (the chosen classes), and the one shown.
    int messageCount() const { return int(order_.size()); }
    int shownMessage() const { return shown_; }
    QString shownMessageText() const;

public slots:
    void sheetClicked();
    void pdfClicked();
    void folderClicked();
    void previousClicked();
    void nextClicked();
    void copyClicked();
    void csvClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QList<int> chosenClasses() const;
    SlipColumns columns() const;
    bool compareIfAsked();  // reads the archived exam when 进退步 is on
    // Reads the classes again before an output, so marks typed in Calc
    // since the dialog opened are in it; the shown student stays shown.
    bool readAgain();
    void rebuildOrder();
    void updatePreview();
    FilledMessage messageFor(int index) const;

    SlipSet set_;
    QList<QPair<const ClassSlips *, const SlipStudent *>> order_;
    int shown_ = 0;
};

void Show_Slips_Dialog(QWidget *parent);
SlipsDialog *slipsDialog();  // the open dialog, if any

}  // namespace quorvane::slips
