#pragma once
// One class's paper in one subject: fills "各科率" with the class, the
// subject, the full mark, eleven score-band thresholds and eighteen summary
// values copied from the class sheet's summary rows.

#include "Spreadsheet.h"

#include <array>
#include <optional>
#include <variant>

namespace quorvane {

// The thresholds' factors over F6:P6 (F6 holds the full mark itself).
inline constexpr std::array<double, 10> ThresholdFactors = {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0};

struct SubjectMatch {
    QString column;     // class-sheet column, "G" … "R" or "F"
    QVariant fullMark;  // as read from 主界面
};

// The subject table lookup: every entry is compared, so the last entry
// whose name equals `subject` exactly wins.
std::optional<SubjectMatch> Find_Subject(Workbook &wb, const QString &subject);

// What the analysis copies, read once.
struct PaperInputs {
    QString classText, subject;
    SubjectMatch match;
    CellTable summary;    // the subject's summary rows c77 … c94 of the class sheet
    CellTable classInfo;  // B76:B77: students in the class, the exam
};

// The inputs read and checked, or why they cannot be served. Nothing is
// written.
std::variant<PaperInputs, QString> Read_Paper_Inputs(Workbook &wb, const QString &classText, const QString &subject);

// Why the inputs cannot be served, or nothing when they can. Checked before
// anything is written.
std::optional<QString> Check_Paper_Inputs(Workbook &wb, const QString &classText, const QString &subject);

// Writes the analysis and shows "各科率". The inputs must have passed
// Check_Paper_Inputs (the first form reads them again).
void Write_Paper_Statistics(Workbook &wb, const QString &classText, const QString &subject);
void Write_Paper_Statistics(Workbook &wb, const PaperInputs &inputs);

}  // namespace quorvane
