/*
 * Works out which class the comment and report sheets show, and rewrites the class cell into the
 * formula a Replace switches. referencedReportClasses scans both sheets' used rows with a
 * quoted-sheet regex into a sorted, de-duplicated set; shownReportClassOf weighs that set against
 * shownClassCell; upgradeShownClassCell writes only when the cell's formula differs.
 */
#include "ShownClass.h"

#include "Layout.h"

#include <QRegularExpression>
#include <set>

namespace quorvane {

using namespace layout;

namespace {

std::optional<int> classNumber(const QString &digits)
{
    // Non-numeric text and numbers outside 1 … MaxClasses give nothing.
    bool ok = false;
    const int k = digits.toInt(&ok);
    if (!ok || k < 1 || k > MaxClasses)
        return std::nullopt;
    return k;
}

// Sheet references as Calc writes them: a name starting with a digit is quoted.
const QRegularExpression &sheetReference()
{
    static const QRegularExpression re(QStringLiteral("'([1-9][0-9]*)班'[.!]"));
    return re;
}

void collect(const QList<QStringList> &formulas, std::set<int> &classes)
{
    for (const QStringList &row : formulas) {
        for (const QString &f : row) {
            if (!f.startsWith(u'=') || !f.contains(u'班'))
                continue;
            // Every reference counts; the set drops repeats and keeps the classes ascending.
            auto it = sheetReference().globalMatch(f);
            while (it.hasNext())
                if (const auto k = classNumber(it.next().captured(1)))
                    classes.insert(*k);
        }
    }
}

// The used part of `columns` ("A:B") on `sheet`, rows 1 … last used.
QList<QStringList> usedFormulas(const Worksheet &sheet, const QString &columns)
{
    const int last = sheet.lastUsedRow();
    if (last < 1)
        return {};
    // Columns "B:M" with last used row 40 give "B1:M40": the first arg fills %1 and %2, the next
    // two %3 and %4.
    return sheet.range(QStringLiteral("%1%3:%2%4").arg(columns.section(u':', 0, 0), columns.section(u':', 1, 1))
                           .arg(1)
                           .arg(last))
        .formulas();
}

}  // namespace

QString shownClassFormula(int classNumber)
{
    return QStringLiteral("=VALUE(SUBSTITUTE(\"%1\";\"班\";\"\"))").arg(classSheetName(classNumber));
}

std::optional<int> shownClassCell(const Workbook &wb)
{
    const Range cell = wb.sheets(CommentSheet).range(CommentClassCell);
    const QString formula = cell.formula();
    // The first "k班" in the formula covers both the SUBSTITUTE form and the older '<k>班' sheet
    // reference.
    if (formula.startsWith(u'=')) {
        static const QRegularExpression named(QStringLiteral("([1-9][0-9]*)班"));
        const auto m = named.match(formula);
        return m.hasMatch() ? classNumber(m.captured(1)) : std::nullopt;
    }
    const QVariant value = cell.value2();
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    const double v = value.toDouble();
    // 3.0 gives class 3; 3.5 gives nothing.
    return v == int(v) ? classNumber(QString::number(int(v))) : std::nullopt;
}

QList<int> referencedReportClasses(const Workbook &wb)
{
    std::set<int> classes;
    collect(usedFormulas(wb.sheets(CommentSheet), CommentReferenceColumns), classes);
    collect(usedFormulas(wb.sheets(ReportSheet), ReportReferenceColumns), classes);
    return QList<int>(classes.begin(), classes.end());
}

std::optional<int> shownReportClassOf(const Workbook &wb)
{
    const QList<int> referenced = referencedReportClasses(wb);
    if (referenced.size() == 1)
        return referenced.first();
    const auto cell = shownClassCell(wb);
    // Several references: the cell decides only when it names one of them; none: the cell alone
    // decides.
    if (referenced.isEmpty() || (cell && referenced.contains(*cell)))
        return cell;
    return std::nullopt;
}

bool upgradeShownClassCell(Workbook &wb, const QString &password)
{
    if (wb.readOnly() || !wb.hasSheet(CommentSheet) || !wb.hasSheet(ReportSheet))
        return false;
    const auto shown = shownReportClassOf(wb);
    Worksheet comments = wb.sheets(CommentSheet);
    Range cell = comments.range(CommentClassCell);
    // A cell already in the right form is left alone, so a repeated call returns false.
    if (!shown || cell.formula() == shownClassFormula(*shown))
        return false;
    // Taken before the write, which marks the workbook changed; the later save restores its saved
    // state.
    const bool wasSaved = wb.saved();
    const bool wasProtected = comments.isProtected();
    // Checked before anything changes, so a wrong password leaves sheet and cell untouched.
    if (wasProtected && !comments.acceptsPassword(password))
        return false;
    comments.unprotect(password);
    cell.setFormulas({{shownClassFormula(*shown)}});
    if (wasProtected)
        comments.protect(password);
    if (wasSaved)
        wb.save();
    return true;
}

}  // namespace quorvane
