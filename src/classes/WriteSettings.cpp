/*
 * Moves the settings between ClassSettings and the settings cells of the main sheet and the
 * subject headers of the class sheets. Check_Settings_Write only reads, and it looks at the same
 * ranges that Write_Settings changes, so a caller that runs it first refuses before any cell is
 * written. Read_Settings fills the dialog and defaults() gives its starting values.
 */
#include "WriteSettings.h"

namespace quorvane {

using namespace layout;

namespace {

// "1班" and the generated class sheets the workbook holds now: every one
// shows the subject names over its mark columns, so a renamed subject is
// renamed on all of them, not only on "1班".
QStringList classSheetsPresent(const Workbook &wb)
{
    // Names are looked up for k from 1 to MaxClasses only, in that order; a class sheet beyond
    // that count is not returned.
    const QStringList names = wb.sheetNames();
    QStringList present;
    for (int k = 1; k <= MaxClasses; ++k)
        if (names.contains(classSheetName(k)))
            present << classSheetName(k);
    return present;
}

}  // namespace

ClassSettings ClassSettings::defaults()
{
    ClassSettings s;
    s.school = DefaultSchool;
    s.classCount = QString::number(DefaultClassCount);
    s.grade = DefaultGrade;
    s.exam = DefaultExam;
    for (int i = 0; i < SubjectCount; ++i) {
        s.subjectNames[i] = QString::fromUtf16(SubjectDefaults[i].name);
        s.fullMarks[i] = QString::number(SubjectDefaults[i].fullMark);
    }
    return s;
}

ClassSettings Read_Settings(const Workbook &wb)
{
    Worksheet main = wb.sheets(MainSheet);
    // Rows 22 to 26 map to indices 0 to 4 and columns D to H map to 0 to 4. So top[2][4] is H24,
    // the class count, and top[4][0] is D26.
    const CellTable top = main.range(QStringLiteral("D22:H26")).values();  // d22, d24, h24, d26
    // A29:D40 in one read: row i holds slot i + 1, with the name in column A (index 0) and the
    // full mark in column D (index 3).
    const CellTable subjects = main.range(subjectSlot(1).nameCell + u':' + subjectSlot(SubjectCount).markCell).values();
    ClassSettings s;
    s.school = cellText(top[0][0]);
    s.grade = cellText(top[2][0]);
    s.classCount = cellText(top[2][4]);
    s.exam = cellText(top[4][0]);
    for (int i = 0; i < SubjectCount; ++i) {
        s.subjectNames[i] = cellText(subjects[i][0]);
        s.fullMarks[i] = cellText(subjects[i][3]);
    }
    // Only the exact text "1" is replaced, and only while the generation mark cell is not empty.
    const bool neverGenerated = !cellText(main.range(GenerationMarkCell).value()).isEmpty();
    if (neverGenerated && s.classCount == QStringLiteral("1"))
        s.classCount = QString::number(DefaultClassCount);
    return s;
}

std::optional<QString> Check_Settings_Write(const Workbook &wb)
{
    if (wb.readOnly())
        return QStringLiteral("工作簿“%1”以只读方式打开，设置不能保存。没有做任何设置。").arg(wb.path());
    // Both sheets must exist before any range on them is asked for; the first missing one is named
    // in the refusal.
    for (const QString &name : {MainSheet, FirstClassSheet})
        if (!wb.hasSheet(name))
            return QStringLiteral("找不到工作表“%1”，没有做任何设置。").arg(name);
    Worksheet main = wb.sheets(MainSheet);
    // These six ranges are exactly what Write_Settings writes on the main sheet. The first blocked
    // one is the one reported.
    const QStringList cells = {SchoolCell, ClassCountCell, GradeCell, ExamCell,
                               subjectSlot(1).nameCell + u':' + subjectSlot(SubjectCount).nameCell,
                               subjectSlot(1).markCell + u':' + subjectSlot(SubjectCount).markCell};
    for (const QString &cell : cells) {
        const QString blocked = main.range(cell).writeBlocker();
        if (!blocked.isEmpty())
            return QStringLiteral("不能写入%1 没有做任何设置。").arg(blocked);
    }
    // Class sheets are checked too, because Write_Settings writes their header row, and a
    // protected one would stop it halfway.
    for (const QString &sheet : classSheetsPresent(wb)) {
        const QString blocked = wb.sheets(sheet).range(SubjectHeaderRange).writeBlocker();
        if (!blocked.isEmpty())
            return QStringLiteral("不能写入%1 没有做任何设置，请先取消“%2”的保护。").arg(blocked, sheet);
    }
    return std::nullopt;
}

void Write_Settings(Application &app, Workbook &wb, const ClassSettings &settings)
{
    // Screen updating is turned off here and is not turned back on by this function.
    app.setScreenUpdating(false);

    Worksheet main = wb.sheets(MainSheet);
    main.range(SchoolCell).setValue(settings.school);
    main.range(ClassCountCell).setValue(settings.classCount);
    main.range(GradeCell).setValue(settings.grade);
    main.range(ExamCell).setValue(settings.exam);

    // Names a29:a40 and full marks d29:d40, one column each; B and C between
    // them belong to the template.
    CellTable names, marks;
    // One cell per row, so each table is a 12 × 1 column that matches the one-column ranges below.
    for (int i = 0; i < SubjectCount; ++i) {
        names << CellRow{settings.subjectNames[i]};
        marks << CellRow{settings.fullMarks[i]};
    }
    const QString firstName = subjectSlot(1).nameCell, lastName = subjectSlot(SubjectCount).nameCell;
    const QString firstMark = subjectSlot(1).markCell, lastMark = subjectSlot(SubjectCount).markCell;
    main.range(firstName + u':' + lastName).setValues(names);
    main.range(firstMark + u':' + lastMark).setValues(marks);

    // headers is a single row of twelve names, written as one row into the SubjectHeaderRange of
    // each class sheet present.
    CellRow headers;
    for (const QString &name : settings.subjectNames)
        headers << name;
    for (const QString &sheet : classSheetsPresent(wb))
        wb.sheets(sheet).range(SubjectHeaderRange).setValues({headers});
}

}  // namespace quorvane
