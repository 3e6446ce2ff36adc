// Holding Calc's screen (and its calculation) while a command works, and
// letting go afterwards.

#include "UnoSession.h"

#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>

namespace quorvane {

// The controller lock stops repainting; the action lock also stops the
// toolbar, status bar and sidebar updates a visible Calc makes after every
// change. Neither marks the workbook changed.
void holdModel(const uno::Reference<css::frame::XModel> &model, int levels)
{
    uno::Reference<css::document::XActionLockable> actions{model, uno::UNO_QUERY};
    for (int i = 0; i < levels; ++i) {
        model->lockControllers();
        if (actions.is())
            actions->addActionLock();
    }
}

int releaseModel(UnoSession &session, const uno::Reference<css::frame::XModel> &model)
{
    releaseCalculation(session, model);
    if (uno::Reference<css::document::XActionLockable> actions{model, uno::UNO_QUERY}; actions.is())
        actions->resetActionLocks();
    int levels = 0;
    for (; model->hasControllersLocked(); ++levels)
        model->unlockControllers();
    return levels;
}

// Measured on 15 full classes: with automatic calculation on, every block
// written makes Calc recalculate the rankings over all blocks, which costs
// more than the writing. Calc counts switching it off or on as a change of
// the workbook, so only commands that change the workbook anyway hold it.
bool holdCalculation(UnoSession &session, const uno::Reference<css::frame::XModel> &model)
{
    uno::Reference<css::sheet::XCalculatable> calc{model, uno::UNO_QUERY};
    // Already held, or a workbook the teacher keeps on manual calculation.
    if (!calc.is() || !calc->isAutomaticCalculationEnabled())
        return false;
    calc->enableAutomaticCalculation(false);
    session.calculationHeld.push_back(model);
    return true;
}

void releaseCalculation(UnoSession &session, const uno::Reference<css::frame::XModel> &model)
{
    if (std::erase(session.calculationHeld, model) == 0)
        return;
    if (uno::Reference<css::sheet::XCalculatable> calc{model, uno::UNO_QUERY}; calc.is())
        calc->enableAutomaticCalculation(true);
}

void waitForIdle(UnoSession &session)
{
    unoCall(QStringLiteral("无法等待 LibreOffice Calc"), [&] {
        uno::Reference<css::awt::XToolkitExperimental> toolkit(
            session.context->getServiceManager()->createInstanceWithContext("com.sun.star.awt.Toolkit", session.context),
            uno::UNO_QUERY);
        if (toolkit.is())
            toolkit->processEventsToIdle();
    });
}

HeldView *holdingView(UnoSession &session, const uno::Reference<css::frame::XModel> &model)
{
    if (session.screenUpdating || !model.is())
        return nullptr;
    for (auto &view : session.heldViews)
        if (view.model == model)
            return &view;
    HeldView view;
    view.model = model;
    return &session.heldViews.emplace_back(std::move(view));
}

void keepPassedSheet(HeldView &held)
{
    auto found = std::find_if(held.passed.begin(), held.passed.end(),
                              [&](const SheetView &passed) { return passed.sheet == held.sheet; });
    SheetView kept = found == held.passed.end() ? SheetView{held.sheet, {}, {}, {}} : *found;
    if (found != held.passed.end())
        held.passed.erase(found);
    if (held.selection)
        kept.selection = held.selection;
    if (held.firstRow)
        kept.firstRow = held.firstRow;
    if (held.firstColumn)
        kept.firstColumn = held.firstColumn;
    held.passed.push_back(kept);
}

const HeldView *heldViewOf(const UnoSession &session, const uno::Reference<css::frame::XModel> &model)
{
    for (const auto &view : session.heldViews)
        if (view.model == model)
            return &view;
    return nullptr;
}

bool sameSheet(const uno::Reference<css::sheet::XSpreadsheet> &a, const uno::Reference<css::sheet::XSpreadsheet> &b)
{
    return a == b || (a.is() && b.is() && sheetIndexOf(a) == sheetIndexOf(b));
}

namespace {

// Calc's view data of one sheet, as its controller writes it:
// cursor column/row, horizontal split mode/position, vertical split
// mode/position, active pane, first column of the left/right panes, first
// row of the top/bottom panes.
enum ViewField { CursorX, CursorY, ActivePane = 6, LeftColumn, RightColumn, TopRow, BottomRow, ViewFieldCount };

bool setSheetViewFields(QString &tab, const SheetView &sheet)
{
    const QChar separator = tab.contains(u'+') ? u'+' : u'/';
    QStringList fields = tab.split(separator);
    if (fields.size() < ViewFieldCount)
        return false;
    bool ok = false;
    const int pane = fields[ActivePane].toInt(&ok);  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    if (!ok)
        return false;
    if (sheet.selection) {
        fields[CursorX] = QString::number(sheet.selection->firstColumn);
        fields[CursorY] = QString::number(sheet.selection->firstRow);
    }
    if (sheet.firstColumn)
        fields[pane % 2 == 0 ? LeftColumn : RightColumn] = QString::number(*sheet.firstColumn);
    if (sheet.firstRow)
        fields[pane < 2 ? TopRow : BottomRow] = QString::number(*sheet.firstRow);
    tab = fields.join(u'+');  // Calc reads '+' for any row number
    return true;
}

// The sheets made during the hold that the command left with a view of
// their own, each with its place in the workbook. Calc hands out a new
// object for a sheet on every lookup, so sheets are told apart by place.
std::vector<std::pair<int, SheetView>> madeSheetViews(const HeldView &held)
{
    std::vector<int> made;
    for (const auto &sheet : held.created)
        made.push_back(sheetIndexOf(sheet));
    std::vector<std::pair<int, SheetView>> views;
    for (const SheetView &passed : held.passed) {
        if (!passed.changed())
            continue;
        const int at = sheetIndexOf(passed.sheet);
        if (std::find(made.begin(), made.end(), at) != made.end())
            views.emplace_back(at, passed);
    }
    return views;
}

// The cursor and scroll position of every sheet in `views`, and the last
// sheet in front, in one call: a visible Calc sets up its view once instead
// of once per sheet. A range selection becomes the cursor at the range's
// first cell. False (nothing changed) when Calc's view data is not in the
// form this reads.
bool restoreSheetViews(const uno::Reference<css::frame::XController> &controller,
                       const std::vector<std::pair<int, SheetView>> &views, const HeldView &held)
{
    rtl::OUString data;
    if (!(controller->getViewData() >>= data))
        return false;
    QStringList parts = toQ(data).split(u';');
    // zoom; active sheet; optional tab bar width; then one part per sheet
    const int firstTab = parts.size() > 2 && parts[2].startsWith(QStringLiteral("tw:")) ? 3 : 2;
    for (const auto &[index, view] : views) {
        const int at = firstTab + index;
        if (at >= parts.size() || !setSheetViewFields(parts[at], view))
            return false;
    }
    if (held.sheet.is())
        parts[1] = QString::number(sheetIndexOf(held.sheet));
    controller->restoreViewData(uno::Any(toOU(parts.join(u';'))));
    return true;
}

}  // namespace

// The same calls the commands would have made one by one, once: the sheet,
// then the selection on it, then where it is scrolled to.
void showHeldView(UnoSession &session, const uno::Reference<css::frame::XModel> &model)
{
    const auto found = std::find_if(session.heldViews.begin(), session.heldViews.end(),
                                    [&](const HeldView &view) { return view.model == model; });
    if (found == session.heldViews.end())
        return;
    const HeldView held = *found;
    session.heldViews.erase(found);
    if (!session.running())
        return;
    unoCall(QStringLiteral("无法显示工作表"), [&] {
        uno::Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), uno::UNO_QUERY);
        if (!view.is())
            return;  // the window is gone; nothing to show
        const auto show = [&](const SheetView &sheet) {
            view->setActiveSheet(sheet.sheet);
            if (sheet.selection) {
                const CellArea &a = *sheet.selection;
                uno::Reference<css::view::XSelectionSupplier> selection(view, uno::UNO_QUERY_THROW);
                selection->select(uno::Any(
                    sheet.sheet->getCellRangeByPosition(a.firstColumn, a.firstRow, a.lastColumn, a.lastRow)));
            }
            if (sheet.firstRow || sheet.firstColumn) {
                uno::Reference<css::sheet::XViewPane> pane(view, uno::UNO_QUERY_THROW);
                if (sheet.firstRow)
                    pane->setFirstVisibleRow(*sheet.firstRow);
                if (sheet.firstColumn)
                    pane->setFirstVisibleColumn(*sheet.firstColumn);
            }
        };
        const auto made = madeSheetViews(held);
        if (!made.empty() && !restoreSheetViews(model->getCurrentController(), made, held))
            for (const auto &entry : made)
                show(entry.second);
        if (held.sheet.is())
            show(held);
    });
}

void showHeldViews(UnoSession &session)
{
    while (!session.heldViews.empty()) {
        const auto model = session.heldViews.front().model;
        showHeldView(session, model);
    }
}

// Called before the sheet goes. Calc hands out a new object for a sheet on
// every lookup (and moves them all along when one goes), so the held views
// are matched by place.
void forgetHeldSheet(UnoSession &session, const uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    if (session.heldViews.empty())
        return;
    const int going = sheetIndexOf(sheet);
    const auto isGoing = [&](const uno::Reference<css::sheet::XSpreadsheet> &other) {
        return other.is() && sheetIndexOf(other) == going;
    };
    for (auto &view : session.heldViews) {
        if (isGoing(view.sheet))
            static_cast<SheetView &>(view) = SheetView{};
        std::erase_if(view.passed, [&](const SheetView &passed) { return isGoing(passed.sheet); });
        std::erase_if(view.created, isGoing);
    }
}

void setScreenUpdating(UnoSession &session, bool on)
{
    if (on == session.screenUpdating && (!on || session.calculationHeld.empty()))
        return;
    // The views first, while Calc is still held: one sheet switch instead of
    // the dozens the command asked for. A view Calc refuses does not keep the
    // screen frozen.
    std::optional<SpreadsheetError> viewFailure;
    if (on && session.running()) {
        try {
            showHeldViews(session);
        } catch (const SpreadsheetError &e) {
            viewFailure = e;
        }
    }
    session.heldViews.clear();
    session.screenUpdating = on;
    if (!session.running())
        return;
    unoCall(QStringLiteral("无法切换屏幕更新"), [&] {
        for (const auto &model : session.models) {
            if (on)
                releaseModel(session, model);
            else
                holdModel(model);
        }
    });
    if (viewFailure)
        throw *viewFailure;
}

ScreenHold::ScreenHold(const Workbook &wb, Calculation calculation)
    : session_(wb.uno()), wasOn_(session_->screenUpdating)
{
    setScreenUpdating(*session_, false);
    if (calculation == HoldCalculation &&
        unoCall(QStringLiteral("无法切换自动重算"), [&] { return holdCalculation(*session_, wb.impl()->model); }))
        calculationHeldFor_ = wb.impl();
}

ScreenHold::~ScreenHold()
{
    try {
        if (calculationHeldFor_ && session_->running())
            unoCall(QStringLiteral("无法切换自动重算"),
                    [&] { releaseCalculation(*session_, calculationHeldFor_->model); });
        setScreenUpdating(*session_, wasOn_);
    } catch (...) {
        // Calc is gone; nothing left to unfreeze
    }
}

}  // namespace quorvane
