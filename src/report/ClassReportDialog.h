#pragma once
// "班级成绩分析…": the class (one or 全部班级), an archived exam to compare
// with, the 临界 line and band and the 偏科 gap; 分析 writes the pages on
// "成绩分析", 导出PDF writes them to a PDF.

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quorvane::report {

class ClassReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClassReportDialog(QWidget *parent = nullptr);

    QComboBox *classBox;     // 1班 … N班, then 全部班级
    QComboBox *examBox;      // （不对比）, then the archived exams
    QSpinBox *criticalBox;   // the 临界 line, a grade rank
    QSpinBox *bandBox;       // ± places
    QSpinBox *gapBox;        // 偏科 gap
    QLabel *folderLabel;     // where 导出PDF writes
    QPushButton *folderButton;
    QPushButton *analyseButton;
    QPushButton *pdfButton;
    QPushButton *closeButton;

    // Fills the choices from the workbook; false (after saying why) when
    // there is nothing to analyse.
    bool initialise();
    QString pdfFolder() const { return folder_; }
    void setPdfFolder(const QString &folder);

public slots:
    void analyseClicked();
    void pdfClicked();
    void folderClicked();

private:
    std::optional<int> chosenClass() const;
    QString folder_;  // empty: beside the workbook
};

// The menu item: the one dialog, created on first use.
void Show_Class_Report_Dialog(QWidget *parent = nullptr);
ClassReportDialog *classReportDialog();  // the open dialog, if any

}  // namespace quorvane::report
