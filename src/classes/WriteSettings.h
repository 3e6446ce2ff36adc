#pragma once
// The settings the teacher types into the settings dialog, and their writing
// into the settings cells of "主界面" and the subject headers of "1班".

#include "Layout.h"
#include "Spreadsheet.h"

#include <array>

namespace quorvane {

// The dialog's texts as typed: nothing is trimmed or converted here.
struct ClassSettings {
    QString school;
    QString classCount;
    QString grade;
    QString exam;
    std::array<QString, layout::SubjectCount> subjectNames;  // slot 1 … 12
    std::array<QString, layout::SubjectCount> fullMarks;

    static ClassSettings defaults();  // what the dialog shows when it opens
};

// Screen updating off; "主界面" d22, h24, d24, d26; the subject names and full
// marks a29 … a40, d29 … d40; the subject names into G2:R2 of "1班" (the
// other class sheets keep the headers they were copied with).
void Write_Settings(Application &app, Workbook &wb, const ClassSettings &settings);

}  // namespace quorvane
