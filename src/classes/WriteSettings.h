#pragma once
// The settings the teacher types into the settings dialog, and their writing
// into the settings cells of "主界面" and the subject headers of the class sheets.

#include "Layout.h"
#include "Spreadsheet.h"

#include <array>
#include <optional>

namespace quorvane {

// The dialog's texts as typed: nothing is trimmed or converted here.
struct ClassSettings {
    QString school;
    QString classCount;
    QString grade;
    QString exam;
    std::array<QString, layout::SubjectCount> subjectNames;  // slot 1 … 12
    std::array<QString, layout::SubjectCount> fullMarks;

    static ClassSettings defaults();  // the dialog's defaults, also what a fresh workbook holds
};

// The settings as "主界面" holds them, each cell as the text it reads as. A
// workbook whose classes were never generated and whose count is still the
// fresh workbook's 1 gives the dialog's default count.
ClassSettings Read_Settings(const Workbook &wb);

// Why Write_Settings cannot write every cell, or nothing when it can
// (a read-only workbook, a protected "主界面" or class sheet). Changes nothing.
std::optional<QString> Check_Settings_Write(const Workbook &wb);

// Screen updating off; "主界面" d22, h24, d24, d26; the subject names and full
// marks a29 … a40, d29 … d40; the subject names into G2:R2 of "1班" and of
// every generated class sheet there is, so no class shows an old name.
void Write_Settings(Application &app, Workbook &wb, const ClassSettings &settings);

}  // namespace quorvane
