#pragma once
// What the score slips and parent messages are made of: the settings
// (school, grade, exam, subjects in use) and every class's students as the
// class sheets show them now, read once, one class sheet per call.

#include "ExamResults.h"

#include <QMap>
#include <array>
#include <optional>

namespace quorvane::slips {

struct Subject {
    int slot = 0;  // 1 … 12: column G … R of a class sheet
    QString name;
};

struct SlipStudent {
    history::StudentResult result;
    QString progress;  // "进步3名", "退步2名", "持平", "新", "—"; empty when not compared
};

struct ClassSlips {
    int classNumber = 0;
    QList<SlipStudent> students;  // present: a 学号 or 姓名 and at least one mark
    QStringList leftOut;          // a 学号 or 姓名 but no mark: "张三" or the 学号
    // The class's average and best mark of each subject in use (by slot − 1)
    // and of the total, over the students present; nothing without marks.
    std::array<std::optional<double>, 12> average{}, best{};
    std::optional<double> averageTotal, bestTotal;
};

struct SlipSet {
    QString school, grade, exam;
    QList<Subject> subjects;    // in use: full mark above 0, in slot order
    QList<ClassSlips> classes;  // classes 1 … N that have a sheet
    QStringList missing;        // class sheets the count names that are not there
    QString comparedExam;       // the archived exam 进退步 compares with; empty: none

    const ClassSlips *classSlips(int classNumber) const;
};

// Reads the settings and classes 1 … N. With `compareWith`, each student's
// 进退步 against that archived exam (grade places, as "进退步分析" counts
// them; matched by 学号, else by 姓名 within the class).
SlipSet Read_Slips(const Workbook &wb, const QString &compareWith = {});

// Builds the classes from already read rows (A3:R74 of each sheet): what
// Read_Slips does after reading, for tests without a workbook.
ClassSlips slipsOfClass(const CellTable &rowsA3toR74, int classNumber, const QList<Subject> &subjects);

// Fills in 进退步 of every student against an archived exam's rows.
void compareWith(SlipSet &set, const QList<history::StudentResult> &before, const QString &exam);

// "进步3名" …: what 进退步 says for grade places risen (negative: fallen).
QString progressText(std::optional<int> rise, bool matched);

// A mark or total as a slip shows it: "88", "92.5", or "缺考" when blank.
QString markText(const QVariant &mark);
QString numberText(std::optional<double> value);  // "" when nothing

}  // namespace quorvane::slips
