#include "TemplateAdditions.h"

#include "ComparisonSheet.h"
#include "Layout.h"
#include "UnoSession.h"
#include "template/TemplateContent.h"

#include <com/sun/star/sheet/XSpreadsheets.hpp>

namespace quorvane {

using namespace layout;

namespace {

// A new sheet right after `after` (at the end when that sheet is gone), built
// by `build`; removed again when the build fails.
void addSheetAfter(Workbook &wb, const QString &name, const QString &after, const std::function<void(Workbook &)> &build)
{
    const QString what = QStringLiteral("无法在工作簿中添加“%1”表").arg(name);
    const int position = wb.hasSheet(after) ? wb.sheets(after).position() : wb.sheetCount();  // 0-based index after it
    auto sheets = wb.impl()->document->getSheets();
    unoCall(what, [&] { sheets->insertNewByName(toOU(name), sal_Int16(position)); });
    try {
        unoCall(what, [&] { build(wb); });
    } catch (...) {
        try {
            sheets->removeByName(toOU(name));
        } catch (const uno::Exception &) {
        }
        throw;
    }
}

}  // namespace

const std::vector<TemplateAddition> &templateAdditions()
{
    static const std::vector<TemplateAddition> additions = {
        {ComparisonSheet, [](const Workbook &wb) { return !wb.hasSheet(ComparisonSheet); },
         [](Workbook &wb) { addSheetAfter(wb, ComparisonSheet, RatesSheet, templ::buildComparisonSheet); }},
    };
    return additions;
}

QStringList Add_Missing_Template_Parts(Workbook &wb, const std::vector<TemplateAddition> &additions)
{
    QStringList added;
    if (wb.readOnly())
        return added;  // added on the first start that may save it
    for (const TemplateAddition &addition : additions) {
        if (!addition.missing(wb))
            continue;
        addition.add(wb);
        added << addition.name;
    }
    if (!added.isEmpty())
        wb.save();
    return added;
}

QString templatePartsAddedMessage(const QStringList &added)
{
    return QStringLiteral("工作簿是用本软件的早先版本建立的，已为它添加了新的工作表：“%1”。\n\n"
                          "工作簿里原有的内容都没有改动。")
        .arg(added.join(QStringLiteral("”“")));
}

}  // namespace quorvane
