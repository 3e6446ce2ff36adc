/*
 * Fills the shared Commands table with lambdas that open each command's dialog, most of them
 * passing on the owning window, and sets two free function pointers to their implementations. It
 * only assigns; nothing is opened here.
 */
#include "WireCommands.h"

#include "ArchiveExamDialog.h"
#include "Backup.h"
#include "ClassReportDialog.h"
#include "Commands.h"
#include "SettingsDialog.h"
#include "ScreenSaver.h"
#include "ImportCommands.h"
#include "PasswordSettings.h"
#include "ProgressDialog.h"
#include "RankHistory.h"
#include "RelinkDataSheet.h"
#include "ReportCardPdf.h"
#include "SlipsDialog.h"
#include "DeleteDialog.h"
#include "PaperAnalysisDialog.h"
#include "CommentEditor.h"
#include "WorkbookFileOffer.h"

namespace quorvane {

void Wire_Commands()
{
    Commands &c = commands();
    c.showScreenSaver = [](QWidget *owner) { Show_Screen_Saver(owner); };
    // The owner widget is ignored for settings.
    c.showSettings = [](QWidget *) { Show_Settings_Dialog(); };
    c.showDeleteDialog = [](QWidget *owner) { Show_Delete_Dialog(owner); };
    c.resetDataSheet = [](QWidget *owner) { Reset_Data_Sheet_Menu(owner); };
    c.showPaperAnalysis = [](QWidget *owner) { Show_Paper_Analysis_Dialog(owner); };
    c.showCommentEditor = [](QWidget *owner) { Show_Comment_Editor(owner); };
    c.archiveExam = [](QWidget *owner) { history::Show_Archive_Dialog(owner); };
    c.showProgressAnalysis = [](QWidget *owner) { history::Show_Progress_Dialog(owner); };
    // Assigned directly rather than through c: a free pointer, set here to the history module's
    // implementation.
    rankHistoryLine = &history::Rank_History_Line;
    c.showPasswordSettings = [](QWidget *owner) { Show_Password_Settings(owner); };
    c.importRoster = [](QWidget *owner) { import::Show_Import_Dialog(owner, import::ImportKind::Roster); };
    c.importMarks = [](QWidget *owner) { import::Show_Import_Dialog(owner, import::ImportKind::Marks); };
    // Points at workbookBackups, which lists a workbook's backup copies oldest first.
    listWorkbookBackups = &workbookBackups;
    c.exportReportCardsPdf = [](QWidget *owner) { Export_Report_Cards_Pdf_Command(owner); };
    c.showClassReport = [](QWidget *owner) { report::Show_Class_Report_Dialog(owner); };
    c.showSlips = [](QWidget *owner) { slips::Show_Slips_Dialog(owner); };
}

}  // namespace quorvane
