#include "WriteSettings.h"

namespace quorvane {

using namespace layout;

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

void Write_Settings(Application &app, Workbook &wb, const ClassSettings &settings)
{
    app.setScreenUpdating(false);

    Worksheet main = wb.sheets(MainSheet);
    main.range(SchoolCell).setValue(settings.school);
    main.range(ClassCountCell).setValue(settings.classCount);
    main.range(GradeCell).setValue(settings.grade);
    main.range(ExamCell).setValue(settings.exam);

    // Names a29:a40 and full marks d29:d40, one column each; B and C between
    // them belong to the template.
    CellTable names, marks;
    for (int i = 0; i < SubjectCount; ++i) {
        names << CellRow{settings.subjectNames[i]};
        marks << CellRow{settings.fullMarks[i]};
    }
    const QString firstName = subjectSlot(1).nameCell, lastName = subjectSlot(SubjectCount).nameCell;
    const QString firstMark = subjectSlot(1).markCell, lastMark = subjectSlot(SubjectCount).markCell;
    main.range(firstName + u':' + lastName).setValues(names);
    main.range(firstMark + u':' + lastMark).setValues(marks);

    CellRow headers;
    for (const QString &name : settings.subjectNames)
        headers << name;
    wb.sheets(FirstClassSheet).range(SubjectHeaderRange).setValues({headers});
}

}  // namespace quorvane
