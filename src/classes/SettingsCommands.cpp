#include "SettingsCommands.h"

#include "Backup.h"
#include "ClassCount.h"
#include "GenerateClassSheets.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"

namespace quorvane {

namespace {

// Every check of the settings buttons, in the order the teacher would fix
// them; nothing is written before all have passed.
std::optional<QString> settingsRefusal(Workbook &wb, const ClassSettings &settings, bool generate)
{
    if (auto refused = classCountRefusal(settings.classCount))
        return refused;
    if (auto refused = Check_Settings_Write(wb))
        return refused;
    if (generate)
        return Check_Generation(wb);
    return std::nullopt;
}

// Write_Settings stores the count as typed; a count read as its number
// ("０５", " 5 ") goes in as that number.
ClassSettings withPlainCount(ClassSettings settings)
{
    settings.classCount = QString::number(*wholeClassCount(settings.classCount));
    return settings;
}

// The over-15 message has the plain title wherever it shows, as when
// generation meets a class above 15.
void showRefusal(QWidget *dialog, const QString &refusal)
{
    platform::msgBox(dialog, refusal,
                     refusal == tooManyClassesMessage() ? platform::PlainTitle : platform::ProgramTitle);
}

}  // namespace

bool Set_And_Generate(Application &app, Workbook &wb, const ClassSettings &settings, QWidget *dialog)
{
    if (const auto refused = settingsRefusal(wb, settings, true)) {
        showRefusal(dialog, *refused);
        return false;
    }
    // The copies start empty: a teacher with students in 1班 is told before.
    if (*wholeClassCount(settings.classCount) > 1)
        if (const int students = firstClassStudentCount(wb); students > 0)
            platform::msgBox(dialog, studentsStayInFirstClassMessage(students));
    // Generation rewrites the workbook and saves it: the saved file is kept first.
    Prepare_Destructive_Command(wb, QStringLiteral("没有生成班级"));
    Write_Settings(app, wb, withPlainCount(settings));
    Generate_Class_Sheets(app, wb, dialog);
    return true;
}

bool Set_Only(Application &app, Workbook &wb, const ClassSettings &settings, QWidget *dialog)
{
    if (const auto refused = settingsRefusal(wb, settings, false)) {
        showRefusal(dialog, *refused);
        return false;
    }
    Write_Settings(app, wb, withPlainCount(settings));
    wb.save();
    return true;
}

int Relink_And_Save(Application &app, Workbook &wb)
{
    const int classCount = Relink_Data_Sheet(app, wb);
    wb.save();
    return classCount;
}

}  // namespace quorvane
