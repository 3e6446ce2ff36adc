#pragma once
// "到各班级表": asks for a class number and makes that class's sheet the
// active sheet, ready for typing marks. Nothing is saved.

#include "Spreadsheet.h"

#include <QString>
#include <optional>

class QWidget;

namespace quorvane {

QString goToClassPrompt();
QString overCountMessage();
QString notAClassMessage(int classCount);
QString missingClassSheetMessage(const QString &sheetName);

// How an answer to the class question reads against the class count.
struct ClassAnswer {
    enum Kind {
        Nothing,    // cancelled or left empty: do nothing
        Class,      // a whole number 1 … count: go to that class
        OverCount,  // a number above the count: that class does not exist
        NotAClass,  // text, 0, a negative number or a fraction
    };
    Kind kind = Nothing;
    int classNumber = 0;
    bool operator==(const ClassAnswer &) const = default;
};
ClassAnswer Read_Class_Answer(const std::optional<QString> &answer, int classCount);

// The class count of the workbook's settings, rounded to a whole number;
// empty or not a number reads as 0.
int Class_Count(const Workbook &book);

// The whole menu item: the question, then the sheet.
void Go_To_Class(QWidget *parent, Workbook &book);

// What follows the question, for a given answer.
void Go_To_Class_Sheet(QWidget *parent, Workbook &book, int classCount, const std::optional<QString> &answer);

}  // namespace quorvane
