#pragma once
// "进退步分析": picks the archived exam to compare the current marks with and
// the number of places that counts as a big rise or fall.

#include <QDialog>

class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace quorvane::history {

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget *parent = nullptr);

    QTreeWidget *examList;  // name, date, students; the latest selected
    QSpinBox *thresholdBox;
    QPushButton *analyseButton;
    QPushButton *closeButton;

    // Lists the archived exams; false (after saying why) when there are none.
    bool initialise();

public slots:
    void analyseClicked();
};

// The menu item "进退步分析": the one dialog, created on first use.
void Show_Progress_Dialog(QWidget *parent = nullptr);
ProgressDialog *progressDialog();  // the open dialog, if any

}  // namespace quorvane::history
