/*
 * Exports the report cards of the class that the report sheet now shows as a PDF beside the
 * workbook. Export_Report_Cards_Pdf checks the class, its students and the folder, fits the print
 * range and exports the sheet. The command runs it through the session handler, shows any refusal,
 * and on success asks the desktop to open the file, falling back to a message that gives the path.
 */
#include "ReportCardPdf.h"

#include "FileNames.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Printing.h"
#include "ReportCardPrint.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace quorvane {

using namespace layout;

QString reportCardPdfName(int classNumber, const QString &exam)
{
    const QString safe = platform::safeFileName(exam, QStringLiteral("考试"), 60);
    return QStringLiteral("成绩单-%1班-%2.pdf").arg(classNumber).arg(safe);
}

ReportCardPdf Export_Report_Cards_Pdf(Workbook &wb)
{
    ReportCardPdf result;
    const auto shown = shownReportClass(wb);
    if (!shown || !wb.hasSheet(classSheetName(*shown))) {
        result.refusal = QStringLiteral("不知道“%1”现在显示的是哪个班：请先在“写评语”里设置学生成绩单的班级。")
                             .arg(ReportSheet);
        return result;
    }
    const QString folder = QFileInfo(wb.path()).absolutePath();
    const QString exam = cellText(wb.sheets(MainSheet).range(ExamCell).value());
    const QString path = QDir(folder).filePath(reportCardPdfName(*shown, exam));
    // The students are checked before anything is written, so this refusal leaves the print range
    // as it was.
    if (presentStudents(wb, *shown).isEmpty()) {
        result.refusal = QStringLiteral("%1里还没有学生（学号或姓名），没有成绩单可以导出。").arg(classSheetName(*shown));
        return result;
    }
    // The folder is checked before the print range is fitted, so this refusal also changes nothing
    // in the workbook.
    if (!QFileInfo(folder).isWritable()) {
        result.refusal = QStringLiteral("无法写入文件“%1”：没有在文件夹“%2”里写文件的权限。").arg(path, folder);
        return result;
    }

    // Taken before fitting, because the check below needs the saved state from before the row
    // hiding and print area changes.
    const bool wasSaved = wb.saved();
    result.cards = int(Fit_Report_Card_Print_Range(wb, *shown).size());
    exportSheetPdf(wb, wb.sheets(ReportSheet), path);
    // Only the print range changed: keep a saved workbook saved, so that
    // quitting asks nothing. Unsaved work of the teacher's is left to them.
    if (wasSaved && !wb.readOnly())
        wb.save();
    result.path = path;
    return result;
}

void Export_Report_Cards_Pdf_Command(QWidget *owner)
{
    ReportCardPdf pdf;
    // A false return ends the command here, and pdf is not looked at.
    if (!session::runHandler(owner, [&] { pdf = Export_Report_Cards_Pdf(*wb); }))
        return;
    if (!pdf.refusal.isEmpty()) {
        platform::msgBox(owner, pdf.refusal, platform::ProgramTitle);
        return;
    }
    // The callback may run after owner is gone; QPointer then gives null instead of a dangling
    // pointer.
    QPointer<QWidget> parent(owner);
    const QString path = pdf.path;
    platform::openWithDesktop(path, [parent, path] {
        platform::msgBox(parent, platform::paragraphs({
                                     QStringLiteral("成绩单已导出，但这台电脑上没有找到可以打开 PDF 的程序。"),
                                     QStringLiteral("文件在：%1").arg(path),
                                 }),
                         platform::ProgramTitle);
    });
}

}  // namespace quorvane
