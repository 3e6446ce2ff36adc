#pragma once
// The menu items "导入学生名单…" and "导入考试成绩…": the import dialog on
// the session's workbook, one at a time.

#include "ImportPlan.h"

class QWidget;

namespace quorvane::import {

class ImportDialog;

void Show_Import_Dialog(QWidget *owner, ImportKind kind);
ImportDialog *importDialog();  // the open dialog, if any

}  // namespace quorvane::import
