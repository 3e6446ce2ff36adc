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
#include <cstdio>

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

// The view data's parts: zoom; active sheet; an optional tab bar width;
// then one part per sheet, empty for a sheet not yet shown in the window.
// The index of sheet 0's part.
int firstSheetPart(const QStringList &parts)
{
    return parts.size() > 2 && parts[2].startsWith(QStringLiteral("tw:")) ? 3 : 2;
}

// One sheet's part split into its fields (Calc separates them with '/', or
// with '+' once a row number needs more than 16 bits), with its active pane
// (0 top left, 1 top right, 2 bottom left, 3 bottom right); nothing when it
// is not in that form.
std::optional<std::pair<QStringList, int>> sheetFields(const QString &tab)
{
    const QStringList fields = tab.split(tab.contains(u'+') ? u'+' : u'/');
    if (fields.size() < ViewFieldCount)
        return std::nullopt;
    bool ok = false;
    const int pane = fields[ActivePane].toInt(&ok);
    if (!ok || pane < 0 || pane > 3)
        return std::nullopt;
    return std::pair{fields, pane};
}

bool setSheetViewFields(QString &tab, const SheetView &sheet)
{
    auto split = sheetFields(tab);
    if (!split)
        return false;
    auto &[fields, pane] = *split;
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
// of once per sheet. False (nothing changed) when Calc's view data is not in
// the form this reads.
bool restoreSheetViews(const uno::Reference<css::frame::XController> &controller,
                       const std::vector<std::pair<int, SheetView>> &views, const HeldView &held)
{
    rtl::OUString data;
    if (!(controller->getViewData() >>= data))
        return false;
    const auto changed = viewDataWith(toQ(data), views, held.sheet.is() ? sheetIndexOf(held.sheet) : -1);
    if (!changed)
        return false;
    controller->restoreViewData(uno::Any(toOU(*changed)));
    return true;
}

}  // namespace

std::optional<ViewDataFields> sheetViewFieldsOf(const QString &viewData, int sheetIndex)
{
    const QStringList parts = viewData.split(u';');
    const int at = firstSheetPart(parts) + sheetIndex;
    if (sheetIndex < 0 || at >= parts.size())
        return std::nullopt;
    const auto split = sheetFields(parts[at]);
    if (!split)
        return std::nullopt;
    const auto &[fields, pane] = *split;
    ViewDataFields read;
    bool ok[4] = {};
    read.cursorColumn = fields[CursorX].toInt(&ok[0]);
    read.cursorRow = fields[CursorY].toInt(&ok[1]);
    read.firstColumn = fields[pane % 2 == 0 ? LeftColumn : RightColumn].toInt(&ok[2]);
    read.firstRow = fields[pane < 2 ? TopRow : BottomRow].toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    return read;
}

std::optional<QString> viewDataWith(const QString &viewData, const std::vector<std::pair<int, SheetView>> &views,
                                    int activeSheet)
{
    QStringList parts = viewData.split(u';');
    const int firstTab = firstSheetPart(parts);
    if (parts.size() <= firstTab)
        return std::nullopt;
    for (const auto &[index, view] : views) {
        const int at = firstTab + index;
        if (index < 0 || at >= parts.size())
            return std::nullopt;
        // A sheet never shown in this window has no part yet: Calc's default view.
        if (parts[at].isEmpty())
            parts[at] = QStringLiteral("0/0/0/0/0/0/2/0/0/0/0");
        if (!setSheetViewFields(parts[at], view))
            return std::nullopt;
    }
    if (activeSheet >= 0)
        parts[1] = QString::number(activeSheet);
    return parts.join(u';');
}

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
    } catch (const std::exception &e) {
        // A destructor must not throw: the command's own outcome stands, and
        // what could not be let go of is said where a maintainer looks.
        std::fprintf(stderr, "Quorvane: letting go of Calc after a command failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Quorvane: letting go of Calc after a command failed for an unknown reason\n");
    }
}

}  // namespace quorvane
