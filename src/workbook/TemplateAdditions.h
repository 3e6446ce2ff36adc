#pragma once
// Parts the template gained after workbooks were already in use. At start-up
// each one a workbook lacks is added, and nothing else in it changes; a later
// addition is one more entry in the list.

#include "Spreadsheet.h"

#include <functional>
#include <vector>

namespace quorvane {

struct TemplateAddition {
    QString name;                                  // as the start-up message names it
    std::function<bool(const Workbook &)> missing;
    std::function<void(Workbook &)> add;           // leaves nothing behind when it throws
};

// Every addition, oldest first.
const std::vector<TemplateAddition> &templateAdditions();

// Adds what the workbook lacks and saves it when anything was added. A
// workbook opened read-only is left as it is (its parts come on the first
// start that can save them). Returns the names of the parts added. Throws
// SpreadsheetError; a part that fails is taken out again and nothing is saved.
QStringList Add_Missing_Template_Parts(Workbook &wb,
                                       const std::vector<TemplateAddition> &additions = templateAdditions());

// The one message after start-up that names what was added.
QString templatePartsAddedMessage(const QStringList &added);

}  // namespace quorvane
