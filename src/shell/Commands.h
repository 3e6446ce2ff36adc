#pragma once
// The commands the toolbar and the menus open that live outside the shell
// (dialogs of the class set-up, analysis, comments and the screen saver).
// The program connects them once at start-up (src/app/WireCommands.cpp), so
// the shell does not depend on the modules it opens; an unconnected command
// does nothing.

#include <functional>

class QWidget;

namespace quorvane {

struct Commands {
    using Command = std::function<void(QWidget *owner)>;
    Command showScreenSaver;    // 文件 → 数学屏保
    Command showSettings;       // 工具 → 设置
    Command showDeleteDialog;   // 工具 → 删除班级设置
    Command resetDataSheet;     // 工具 → 重设数据表
    Command showPaperAnalysis;  // 工作表 → 试卷分析
    Command showCommentEditor;  // toolbar → 写评语
    // Added commands, at the ends of their menus after a separator.
    Command archiveExam;           // 工具 → 存档本次考试
    Command showPasswordSettings;  // 工具 → 密码设置
    Command importRoster;          // 工作表 → 导入学生名单…
    Command importMarks;           // 工作表 → 导入考试成绩…
    Command showProgressAnalysis;  // 工作表 → 进退步分析
    Command exportReportCardsPdf;  // 工作表 → 导出成绩单PDF
    Command showClassReport;       // 工作表 → 班级成绩分析…
    Command showSlips;             // 工作表 → 成绩条与家长通知…
};

Commands &commands();
void runCommand(const Commands::Command &command, QWidget *owner);

}  // namespace quorvane
