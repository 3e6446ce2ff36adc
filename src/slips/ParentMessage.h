#pragma once
// 家长通知: a message per family made from the teacher's template, whose
// placeholders ({姓名}, {语文}, {总分} …) take the student's values. Pure
// text work, no spreadsheet.

#include "SlipData.h"

#include <QHash>

namespace quorvane::slips {

inline const QString DefaultMessageTemplate =
    QStringLiteral("{姓名}家长您好：{考试名称}成绩如下：{各科成绩}，总分{总分}。");

// The placeholders every template may use besides the subjects' names.
QStringList fixedPlaceholders();  // 姓名 学号 班级 考试名称 各科成绩 总分 班级名次 年级名次 进退步 班级平均分

// Each placeholder's text for one student of `cls`.
QHash<QString, QString> messageFields(const SlipSet &set, const ClassSlips &cls, const SlipStudent &student);

struct FilledMessage {
    QString text;         // unknown placeholders stay as they were typed
    QStringList unknown;  // their names, each once, in the order they first appear
};

// Replaces every "{name}" whose name is in `fields`. A brace without its
// partner, or with a line break before it, is plain text.
FilledMessage fillMessage(const QString &templateText, const QHash<QString, QString> &fields);

}  // namespace quorvane::slips
