#include "WireCommands.h"

#include "Commands.h"
#include "Form22.h"
#include "Form51.h"
#include "ImportCommands.h"
#include "PasswordSettings.h"
#include "RelinkDataSheet.h"
#include "UserForm1.h"
#include "UserForm6.h"
#include "UserForm7.h"

namespace quorvane {

void Wire_Commands()
{
    Commands &c = commands();
    c.showScreenSaver = [](QWidget *owner) { Show_Screen_Saver(owner); };
    c.showSettings = [](QWidget *) { Show_Settings_Dialog(); };
    c.showDeleteDialog = [](QWidget *owner) { Show_Delete_Dialog(owner); };
    c.resetDataSheet = [](QWidget *owner) { Reset_Data_Sheet_Menu(owner); };
    c.showPaperAnalysis = [](QWidget *owner) { Show_Paper_Analysis_Dialog(owner); };
    c.showCommentEditor = [](QWidget *owner) { Show_Comment_Editor(owner); };
    c.showPasswordSettings = [](QWidget *owner) { Show_Password_Settings(owner); };
    c.importRoster = [](QWidget *owner) { import::Show_Import_Dialog(owner, import::ImportKind::Roster); };
    c.importMarks = [](QWidget *owner) { import::Show_Import_Dialog(owner, import::ImportKind::Marks); };
}

}  // namespace quorvane
