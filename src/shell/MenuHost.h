#pragma once
// MenuHost (Qt object name "Form2").
// The menu host: a window that is never shown and only owns the toolbar's
// three popup menus "文件", "工具" and "工作表" and their item handlers.

#include <QWidget>

class QAction;
class QMenu;

namespace quorvane {

class MenuHost : public QWidget {
    Q_OBJECT
public:
    explicit MenuHost(QWidget *parent = nullptr);
    static MenuHost *instance();  // created on first use

    QMenu *mnu_file;  // 文件
    QAction *mnu_xx1; // 作者
    QAction *xx1;
    QAction *mnu_xx2; // 升级
    QAction *xx2;
    QAction *mnu_xx3; // 数学屏保
    QAction *xx3;
    QAction *mnu_exit; // 退出

    QMenu *kv_file;   // 工具
    QAction *kv1;     // 设置
    QAction *kk9;
    QAction *kv2;     // 删除班级设置
    QAction *k9u;
    QAction *kv3;     // 重设数据表
    // Added commands, after a separator of their own at the end of the menu.
    QAction *kv_sepNew;
    QAction *kv_archive;  // 存档本次考试
    QAction *kv_password; // 密码设置

    QMenu *df;        // 工作表
    QAction *hh1;     // 到各班级表
    QAction *fg11;
    QAction *hh2;     // 试卷分析
    // Added commands, after a separator of their own at the end of the menu.
    QAction *df_sepNew;
    QAction *df_importRoster; // 导入学生名单…
    QAction *df_importMarks;  // 导入考试成绩…
    QAction *df_progress;     // 进退步分析
    QAction *df_exportPdf;    // 导出成绩单PDF
    QAction *df_classReport;  // 班级成绩分析…
    QAction *df_slips;        // 成绩条与家长通知…

    static QString aboutText();

public slots:
    void mnu_xx1_Click();
    void mnu_xx2_Click();
    void mnu_xx3_Click();
    void mnu_exit_Click();
    void kv1_Click();
    void kv2_Click();
    void kv3_Click();
    void hh1_Click();
    void hh2_Click();
    void kv_archive_Click();
    void kv_password_Click();
    void df_importRoster_Click();
    void df_importMarks_Click();
    void df_progress_Click();
    void df_exportPdf_Click();
    void df_classReport_Click();
    void df_slips_Click();
};

}  // namespace quorvane
