// Holding Calc's screen (and its calculation) while a command works, and
// letting go afterwards.

#include "UnoSession.h"

#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>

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

void setScreenUpdating(UnoSession &session, bool on)
{
    if (on == session.screenUpdating && (!on || session.calculationHeld.empty()))
        return;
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
