/*
 * Turns one student's results into placeholder texts and fills a template with them. messageFields
 * gives a text for each fixed placeholder plus one per subject name. fillMessage scans the
 * template once, replacing each known "{name}" and collecting the names it does not know.
 */
#include "ParentMessage.h"

#include "Layout.h"

namespace quorvane::slips {

namespace {
// Blank values show as a dash rather than as a gap.
QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; }
}  // namespace

QStringList fixedPlaceholders()
{
    return {QStringLiteral("姓名"),     QStringLiteral("学号"),     QStringLiteral("班级"),
            QStringLiteral("考试名称"), QStringLiteral("各科成绩"), QStringLiteral("总分"),
            QStringLiteral("班级名次"), QStringLiteral("年级名次"), QStringLiteral("进退步"),
            QStringLiteral("班级平均分")};
}

QHash<QString, QString> messageFields(const SlipSet &set, const ClassSlips &cls, const SlipStudent &student)
{
    const history::StudentResult &r = student.result;
    QHash<QString, QString> f;
    f.insert(QStringLiteral("姓名"), r.name);
    f.insert(QStringLiteral("学号"), r.idKey());
    f.insert(QStringLiteral("班级"), layout::classSheetName(cls.classNumber));
    f.insert(QStringLiteral("考试名称"), set.exam);
    QStringList each;
    for (const Subject &s : set.subjects) {
        // Slots start at 1; marks are indexed from 0.
        const QString mark = markText(r.marks[s.slot - 1]);
        // A subject whose name equals a fixed placeholder is overwritten by the fixed inserts
        // after this loop.
        f.insert(s.name, mark);
        each << s.name + u' ' + mark;
    }
    f.insert(QStringLiteral("各科成绩"), each.join(QStringLiteral("、")));
    f.insert(QStringLiteral("总分"), orDash(numberText(r.total)));
    f.insert(QStringLiteral("班级名次"), orDash(numberText(r.classRank)));
    f.insert(QStringLiteral("年级名次"), orDash(numberText(r.gradeRank)));
    f.insert(QStringLiteral("进退步"), orDash(student.progress));
    f.insert(QStringLiteral("班级平均分"), orDash(numberText(cls.averageTotal)));
    return f;
}

FilledMessage fillMessage(const QString &templateText, const QHash<QString, QString> &fields)
{
    FilledMessage out;
    const int n = int(templateText.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = templateText[i];
        if (c != u'{') {
            out.text += c;
            continue;
        }
        int close = i + 1;
        // Stops at "}", at another "{" or at a line break; in "{a {姓名}" the first brace finds "{"
        // and stays plain text, while the second is replaced.
        while (close < n && templateText[close] != u'}' && templateText[close] != u'{' && templateText[close] != u'\n')
            ++close;
        if (close >= n || templateText[close] != u'}') {
            out.text += c;  // no partner: plain text
            continue;
        }
        const QString name = templateText.mid(i + 1, close - i - 1);
        // The lookup uses the trimmed name, so "{ 姓名 }" matches; unknown names are recorded as
        // typed.
        const QString key = name.trimmed();
        if (fields.contains(key)) {
            out.text += fields.value(key);
        } else {
            out.text += templateText.mid(i, close - i + 1);
            if (!out.unknown.contains(name))
                out.unknown << name;
        }
        // The loop's ++i then steps past the closing brace.
        i = close;
    }
    return out;
}

}  // namespace quorvane::slips
