#pragma once
// The import dialog: choose the school's file, check the header row and what
// each column means in a preview, look at the summary, then 导入 or 取消.
// It holds no spreadsheet code: reading the file and the workbook and
// writing the import are the backend's, which shows its own failures.

#include "ImportPlan.h"
#include "ImportWorkbook.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace quorvane::import {

struct ImportBackend {
    // Each returns nothing when it failed (having told the teacher why).
    // `encoding` empty: the one the text file seems to be in.
    std::function<std::optional<SourceTable>(QWidget *parent, const QString &path, const QString &encoding)>
        readFile;
    std::function<std::optional<WorkbookState>(QWidget *parent)> readWorkbook;
    std::function<std::optional<ImportResult>(QWidget *parent, const SourceTable &table,
                                              const ImportChoices &choices, bool replaceOccupied)>
        apply;
};

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(ImportKind kind, const WorkbookState &state, ImportBackend backend, QWidget *parent = nullptr);

    static constexpr int PreviewRows = 20;

    ImportKind kind() const { return kind_; }
    ImportChoices choices() const;               // as the controls show them
    const std::optional<ImportPlan> &plan() const { return plan_; }

    QLineEdit *fileEdit;
    QPushButton *browseButton;
    QLabel *fileInfo;
    QLabel *encodingLabel;
    QComboBox *encodingCombo;  // text files: the encoding the file is read in
    QLabel *warningLabel;      // the text does not read as that encoding
    QCheckBox *noHeaderCheck;  // 没有标题行（第一行就是学生）
    QSpinBox *headerSpin;      // 1-based row of the file
    QLabel *headerHint;        // why no header row was suggested
    QComboBox *classCombo;     // the class of every row when no column is 班级
    QTableWidget *previewTable;  // row 0: a combo per column; then the file's first rows
    QPushButton *nextButton;
    QLabel *summaryLabel;
    QGroupBox *mismatchBox;
    QCheckBox *takeByNumberCheck;  // rows whose 学号 is a student the 姓名 or 班级 is not
    QCheckBox *takeByNameCheck;    // rows whose 姓名 is a student with another 学号
    QTableWidget *findingsTable;
    QRadioButton *skipRadio;
    QRadioButton *replaceRadio;
    QPushButton *saveListButton;
    QPushButton *backButton;
    QPushButton *importButton;

public slots:
    // Reads it (a text file in `encoding`, or the one it seems to be in) and fills the preview.
    void openFile(const QString &path, const QString &encoding = {});
    void chooseFile();
    void showSummary();                  // 下一步
    void saveFindings();                 // 保存清单…
    void runImport();                    // 导入

private:
    void fillPreview();
    void fillSummary();  // the plan under the current choices, on the workbook last read
    void mapColumnsFromHeader();
    void updateClassChoice();  // the chosen class counts only without a 班级 column
    QComboBox *columnCombo(int column) const;
    QString requiredColumnsMissing() const;

    ImportKind kind_;
    WorkbookState state_;
    ImportBackend backend_;
    std::optional<SourceTable> table_;
    std::optional<ImportPlan> plan_;
    QStackedWidget *pages_;
};

}  // namespace quorvane::import
