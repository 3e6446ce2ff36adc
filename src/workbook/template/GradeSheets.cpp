// The grade-wide sheets: the grade rank in "数据" column A and the ranking
// sheet "排名", sorted by formulas. A link to an empty class cell shows 0, so
// only the total (column F, blank on the class sheet when a student has no
// mark) decides who takes part; a 0 in a mark column never does. The helper
// columns U:X of "数据" (and W1) stand apart from the linked columns B:S,
// which the program pastes and clears.

#include "TemplateContent.h"

#include "Layout.h"

namespace quorvane::templ {

using namespace layout;

namespace {

const QString FirstDataRow = QStringLiteral("3");
const QString LastDataRow = QString::number(blockLastRow(MaxClasses));  // 1082
const int LastRankingRow = 4 + MaxClasses * MaxStudents - 1;            // 1083

QString dataColumn(const QString &c) { return QStringLiteral("$%1$3:$%1$%2").arg(c, LastDataRow); }

}  // namespace

void buildGradeRanks(Workbook &wb)
{
    Worksheet data = wb.sheets(DataSheet);
    const QString all = dataColumn(QStringLiteral("F"));
    const QString places = dataColumn(QStringLiteral("U"));
    // The ranking list's counts stand in helper columns of their own, apart
    // from the IFs that blank them: Calc works such a plain column out in one
    // go, several times faster after a typed mark than the same count inside
    // an IF. Column A keeps its RANK, worked out cell by cell: a class sheet
    // shows 72 of them, and needs no more after a mark typed there.
    QList<QStringList> ranks, helpers;
    for (int row = 3; row <= blockLastRow(MaxClasses); ++row) {
        const QString f = QStringLiteral("F%1").arg(row);
        const QString r = QString::number(row);
        const QString place = QString::number(row - 2);
        // A: grade rank by total; ties share a rank.
        ranks << QStringList{QStringLiteral("=IF(ISNUMBER(%1);RANK(%1;%2);\"\")").arg(f, all)};
        helpers << QStringList{
            // U: the student's place in the ranking list, unique: ties follow
            // the order of the rows, which is class, then row within the class.
            QStringLiteral("=IF(ISNUMBER(%1);W%2+X%2-1;\"\")").arg(f, r),
            // V (row 2 + p): where among the rows the p-th place stands.
            QStringLiteral("=IF(%1>$W$1;\"\";MATCH(%1;%2;0))").arg(place, places),
            // W: one more than the totals above this one: the rank again, for
            // the ranking list.
            QStringLiteral("=COUNTIF(%1;\">\"&%2)+1").arg(all, f),
            // X: how many totals up to this row equal this one.
            QStringLiteral("=COUNTIF($F$3:%1;%1)").arg(f),
        };
    }
    data.range(QStringLiteral("A3:A") + LastDataRow).setFormulas(ranks);
    data.range(QStringLiteral("U3:X") + LastDataRow).setFormulas(helpers);
    // W1: how many students take part (have a total).
    data.range(QStringLiteral("W1")).setFormulas({{QStringLiteral("=COUNT(%1)").arg(places)}});
    data.range(QStringLiteral("U2:X2")).setValues({{QStringLiteral("排序号"), QStringLiteral("第n名所在行"),
                                                   QStringLiteral("高分人数+1"), QStringLiteral("同分序号")}});
    setColumnsHidden(data.columns(QStringLiteral("U:X")));
    setBold(data.range(QStringLiteral("A2:S2")));
    setAlignment(data.range(QStringLiteral("A2:S2")), true);
}

void buildRankingSheet(Workbook &wb)
{
    Worksheet ranking = wb.sheets(RankingSheet);
    const QString grade = sheetRef(MainSheet, QStringLiteral("$D$24"));
    const QString exam = sheetRef(MainSheet, QStringLiteral("$D$26"));
    ranking.range(QStringLiteral("A1")).setFormulas(
        {{QStringLiteral("=%1&\" \"&%2&\" 年级成绩排名\"").arg(grade, exam)}});

    // Headers; a subject without a full mark is not in use and stays blank.
    QStringList headers = {QStringLiteral("名次"), QStringLiteral("班级"), QStringLiteral("学号"),
                           QStringLiteral("姓名"), QStringLiteral("总分")};
    const QString place = sheetRef(DataSheet, QStringLiteral("$V3"));
    auto pick = [&](const QString &column) {
        return QStringLiteral("INDEX(%1;%2)").arg(sheetRef(DataSheet, dataColumn(column)), place);
    };
    QStringList first = {
        QStringLiteral("=IF(%1=\"\";\"\";%2)").arg(place, pick("W")),  // the rank
        QStringLiteral("=IF(%1=\"\";\"\";%2)").arg(place, pick("C")),
        QStringLiteral("=IF(%1=\"\";\"\";%2)").arg(place, pick("B")),
        QStringLiteral("=IF(%1=\"\";\"\";%2)").arg(place, pick("D")),
        QStringLiteral("=IF(%1=\"\";\"\";%2)").arg(place, pick("F")),
    };
    for (int slot = 1; slot <= SubjectCount; ++slot) {
        const SubjectSlot s = subjectSlot(slot);
        const QString full = sheetRef(MainSheet, QStringLiteral("$D$%1").arg(28 + slot));
        const QString name = sheetRef(MainSheet, QStringLiteral("$A$%1").arg(28 + slot));
        headers << QStringLiteral("=IF(N(%1)>0;%2&\"\";\"\")").arg(full, name);
        first << QStringLiteral("=IF(OR(%1=\"\";N(%2)<=0);\"\";%3)").arg(place, full, pick(s.column));
    }
    ranking.range(QStringLiteral("A3:Q3")).setFormulas({headers});
    ranking.range(QStringLiteral("A4:Q4")).setFormulas({first});
    ranking.range(QStringLiteral("A4:Q4")).autoFill(ranking.range(QStringLiteral("A4:Q%1").arg(LastRankingRow)));

    const Range title = ranking.range(QStringLiteral("A1"));
    setBold(title);
    setFontSize(title, 14);
    setBold(ranking.range(QStringLiteral("A3:Q3")));
    setGrid(ranking.range(QStringLiteral("A3:Q3")));
    setAlignment(ranking.range(QStringLiteral("A3:Q%1").arg(LastRankingRow)), true);
    // A blank 学号 or 姓名 comes through the link as 0; show nothing instead.
    setNumberFormat(wb, ranking.range(QStringLiteral("C4:D%1").arg(LastRankingRow)), QStringLiteral("General;-General;;@"));
    setColumnWidth(ranking.columns(QStringLiteral("A:B")), 1400);
    setColumnWidth(ranking.columns(QStringLiteral("C")), 2400);
    setColumnWidth(ranking.columns(QStringLiteral("D")), 2200);
    setColumnWidth(ranking.columns(QStringLiteral("E")), 1600);
    setColumnWidth(ranking.columns(QStringLiteral("F:Q")), 1300);
    ownPageStyle(wb, ranking, true, 1200)->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
}

}  // namespace quorvane::templ
