// Column names, classes and marks as the school's files write them.

#include "Columns.h"

#include "SourceFile.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace quorvane::import {

namespace {

// Removes ASCII spaces and tabs after plainText, so a header written "语 文" compares equal to a
// subject named "语文".
QString headerKey(const QString &header)
{
    QString key = plainText(header);
    key.remove(u' ');
    key.remove(u'\t');
    return key;
}

// These lists are matched against headerKey's output by exact text only.
const QStringList NumberNames = {QStringLiteral("学号"), QStringLiteral("考号"), QStringLiteral("准考证号"),
                                 QStringLiteral("考生号"), QStringLiteral("学籍号"), QStringLiteral("学生编号")};
const QStringList NameNames = {QStringLiteral("姓名"), QStringLiteral("学生姓名"), QStringLiteral("考生姓名"),
                               QStringLiteral("名字")};
const QStringList ClassNames = {QStringLiteral("班级"), QStringLiteral("班"), QStringLiteral("班别"),
                                QStringLiteral("班号"), QStringLiteral("行政班"), QStringLiteral("所在班级")};
// Columns the workbook computes itself, or that mean nothing to it.
const QStringList ComputedNames = {
    QStringLiteral("总分"), QStringLiteral("名次"), QStringLiteral("排名"), QStringLiteral("班级名次"),
    QStringLiteral("班名次"), QStringLiteral("年级名次"), QStringLiteral("校名次"), QStringLiteral("班级排名"),
    QStringLiteral("年级排名"), QStringLiteral("序号"), QStringLiteral("平均分"), QStringLiteral("性别")};
// Names one subject goes by; a workbook subject named by any member takes
// the columns named by the others.
const QList<QStringList> SubjectAliases = {
    {QStringLiteral("外语"), QStringLiteral("英语")},
    {QStringLiteral("政治"), QStringLiteral("道法"), QStringLiteral("道德与法治"), QStringLiteral("思想品德"),
     QStringLiteral("思品"), QStringLiteral("思想政治")},
    {QStringLiteral("生物"), QStringLiteral("生物学")},
    {QStringLiteral("体育"), QStringLiteral("体育与健康")},
    {QStringLiteral("信息"), QStringLiteral("信息技术")},
    {QStringLiteral("科学"), QStringLiteral("自然科学")},
};

// Counts only the ASCII digits 0 to 9.
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The first subject `matches` takes, one in use before one that is not.
template <class Matches>
std::optional<Subject> firstSubject(const QList<Subject> &subjects, Matches matches)
{
    // The first match that is in use returns at once. Otherwise the first match not in use is
    // kept. Example: if slot 3 "英语" has full mark 0 and slot 5 "英语" has 150, the result is slot 5.
    std::optional<Subject> unused;
    for (const Subject &s : subjects) {
        if (!matches(headerKey(s.name)))
            continue;
        if (s.inUse())
            return s;
        if (!unused)
            unused = s;
    }
    return unused;
}

std::optional<Subject> subjectByName(const QString &key, const QList<Subject> &subjects)
{
    return firstSubject(subjects, [&](const QString &name) { return name == key; });
}

std::optional<Subject> subjectByAlias(const QString &key, const QList<Subject> &subjects)
{
    // Only the first alias group holding the key counts. Any subject named by a member of that
    // group matches, the key itself included.
    for (const QStringList &aliases : SubjectAliases)
        if (aliases.contains(key))
            return firstSubject(subjects, [&](const QString &name) { return aliases.contains(name); });
    return std::nullopt;
}

ColumnTarget subjectTarget(const Subject &s)
{
    // A subject not in use maps to Ignore, so its column's marks go nowhere.
    return s.inUse() ? ColumnTarget{Field::Subject, s.slot} : ColumnTarget{Field::Ignore};
}

}  // namespace

std::optional<ColumnTarget> knownColumn(const QString &header, const QList<Subject> &subjects)
{
    const QString key = headerKey(header);
    if (key.isEmpty())
        return std::nullopt;
    // The order decides ties. An exact subject name beats the fixed 学号/姓名/班级 names, and those beat
    // aliases, which beat the computed names.
    if (const auto s = subjectByName(key, subjects))
        return subjectTarget(*s);
    if (NumberNames.contains(key))
        return ColumnTarget{Field::Number};
    if (NameNames.contains(key))
        return ColumnTarget{Field::Name};
    if (ClassNames.contains(key))
        return ColumnTarget{Field::Class};
    if (const auto s = subjectByAlias(key, subjects))
        return subjectTarget(*s);
    if (ComputedNames.contains(key))
        return ColumnTarget{Field::Ignore};
    return std::nullopt;
}

std::optional<Subject> subjectNamed(const QString &header, const QList<Subject> &subjects)
{
    const QString key = headerKey(header);
    if (key.isEmpty())
        return std::nullopt;
    if (const auto s = subjectByName(key, subjects))
        return s;
    return subjectByAlias(key, subjects);
}

int Find_Header_Row(const QList<QStringList> &rows, const QList<Subject> &subjects)
{
    // The fallback 0 cannot be told apart from a header actually found in row 0.
    for (int r = 0; r < rows.size(); ++r) {
        int known = 0;
        for (const QString &cell : rows[r])
            if (knownColumn(cell, subjects))
                ++known;
        if (known >= 2)
            return r;
    }
    return 0;
}

bool Looks_Like_Student_Row(const QStringList &row, const QList<Subject> &subjects)
{
    bool number = false, name = false;
    for (const QString &cell : row) {
        const QString text = plainText(cell);
        if (text.isEmpty())
            continue;
        // A single known column name anywhere disqualifies the row.
        if (knownColumn(text, subjects))
            return false;
        // Example: the row ["0301", "张三", "95"] gives true. "0301" has four digits and marks a
        // number, "张三" has no digits and is short enough to be a name, and "95" is neither.
        if (text.size() >= 4 && std::all_of(text.begin(), text.end(), isDigit))
            number = true;
        else if (std::none_of(text.begin(), text.end(), isDigit) && text.size() <= 20)
            name = true;
    }
    return number && name;
}

QList<ColumnTarget> Map_Columns(const QStringList &header, const QList<Subject> &subjects)
{
    QList<ColumnTarget> targets;
    QList<ColumnTarget> taken;
    for (const QString &cell : header) {
        // Unknown headers fall back to the default target, which is Ignore.
        ColumnTarget t = knownColumn(cell, subjects).value_or(ColumnTarget{});
        // Ignore targets never enter `taken`, so any number of columns may be ignored. Example:
        // for ["学号", "考号"] the second column maps to Number again and is ignored.
        if (t.field != Field::Ignore && taken.contains(t))
            t = ColumnTarget{};
        if (t.field != Field::Ignore)
            taken << t;
        targets << t;
    }
    return targets;
}

std::optional<int> classNumberOf(const QString &cell)
{
    // Steps back past trailing non-digits, then over the digit run before them. For "初二(3)班" this
    // leaves "3".
    const QString text = plainText(cell);
    int end = int(text.size());
    while (end > 0 && !isDigit(text[end - 1]))
        --end;
    int begin = end;
    while (begin > 0 && isDigit(text[begin - 1]))
        --begin;
    if (begin == end)
        return std::nullopt;
    bool ok = false;
    // Only the first six digits of the run are read, so "1234567班" gives 123456. Leading zeros
    // drop out: "03" gives 3.
    const int k = text.mid(begin, std::min(end - begin, 6)).toInt(&ok);
    return ok ? std::optional<int>(k) : std::nullopt;
}

QString studentKey(const QString &cell)
{
    // Example: "20230301.0" becomes "20230301". "A1.0" keeps its ".0" because "A" is not a digit.
    // The bare ".0" is left alone by the size check.
    QString key = plainText(cell);
    key.remove(u' ');
    // A number read from a spreadsheet cell may come as "20230301.0" from elsewhere.
    if (key.endsWith(QLatin1String(".0")) && key.size() > 2 &&
        std::all_of(key.begin(), key.end() - 2, isDigit))
        key.chop(2);
    // Spreadsheets drop the leading zeros of a number: "0301" and 301 are one 学号.
    if (!key.isEmpty() && std::all_of(key.begin(), key.end(), isDigit)) {
        // At least one character is kept, so "000" becomes "0", not empty. toUpper then makes
        // letters compare case-insensitively: "a12" equals "A12".
        while (key.size() > 1 && key.front() == u'0')
            key.remove(0, 1);
    }
    return key.toUpper();
}

QString nameKey(const QString &cell)
{
    QString key = plainText(cell);
    // Only ASCII spaces are removed here.
    key.remove(u' ');
    return key;
}

Mark parseMark(const QString &cell)
{
    const QString text = plainText(cell);
    // The empty string covers a blank cell, which counts as absent rather than invalid.
    static const QStringList absent = {QString(), QStringLiteral("缺考"), QStringLiteral("缺"),
                                       QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("—"),
                                       QStringLiteral("－"), QStringLiteral("／")};
    if (absent.contains(text))
        return {Mark::Absent};
    // Digits with at most one point, an optional sign in front.
    static const QRegularExpression plainDecimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!plainDecimal.match(text).hasMatch())
        return {Mark::Invalid};
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Catches digit strings that pass the pattern but are too long to convert to a finite double.
    if (!ok || !std::isfinite(v))
        return {Mark::Invalid};
    return {Mark::Number, v};
}

}  // namespace quorvane::import
