#include "SettingsCommands.h"

#include "Backup.h"
#include "ClassCount.h"
#include "GenerateClassSheets.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"

namespace quorvane {

bool Set_And_Generate(Application &app, Workbook &wb, const ClassSettings &settings, QWidget *dialog)
{
    const auto classCount = wholeClassCount(settings.classCount);
    if (!classCount) {
        platform::msgBox(dialog, classCountRefusal(settings.classCount));
        return false;
    }
    const QStringList inTheWay = classSheetsInTheWay(wb, *classCount);
    if (!inTheWay.isEmpty()) {
        platform::msgBox(dialog, classSheetsInTheWayMessage(inTheWay));
        return false;
    }
    // Generation rewrites the workbook and saves it: the saved file is kept first.
    Prepare_Destructive_Command(wb, QStringLiteral("没有生成班级"));
    Write_Settings(app, wb, settings);
    Generate_Class_Sheets(app, wb, dialog);
    return true;
}

bool Set_Only(Application &app, Workbook &wb, const ClassSettings &settings, QWidget *dialog)
{
    if (!wholeClassCount(settings.classCount)) {
        platform::msgBox(dialog, classCountRefusal(settings.classCount));
        return false;
    }
    Write_Settings(app, wb, settings);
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
