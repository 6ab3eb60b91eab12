/*
 * Decides what committing a selection should do and returns it as a plain CommitPlan; nothing is
 * opened, moved or hidden here. A chip takes precedence over its slot. Without a chip, a commit
 * without Shift on a running app that has a pickAction minimizes or hides it, and anything else
 * opens the slot.
 */
#include "controller/commitplan.h"

#include <variant>

namespace {

CommitPlan openSlot(const RingApp &slot, bool shiftMove)
{
    CommitPlan plan;
    plan.step = CommitPlan::Step::openSlot;
    plan.shiftMove = shiftMove;
    // These fields are filled in first and reset together below, so a slot that opens nothing
    // keeps no stray shiftMove or follow.
    plan.follow = slot.isApp();
    // The overflow slot and the action groups open nothing.
    if (slot.moreCount() || slot.actionGroup())
        plan = {};
    return plan;
}

CommitPlan withChip(const RingApp &slot, const WindowChip::Kind &chip, bool shift,
                    std::optional<CurrentAppPick> pickAction)
{
    CommitPlan plan;
    using Step = CommitPlan::Step;
    if (std::holds_alternative<WindowInfo>(chip)) {
        if (!slot.running)
            return plan;
        plan.step = Step::window;
        plan.shiftMove = shift;
        // Shift wins over minimizing. Only the presence of pickAction counts here, not which
        // action it holds.
        plan.minimizeIfFocused = !shift && !std::get<WindowInfo>(chip).isMinimized && pickAction.has_value();
    } else if (std::holds_alternative<WindowChip::More>(chip)) {
        // This chip stands for no single window, so it opens the slot itself, and Shift is
        // dropped.
        plan = openSlot(slot, false);
    } else if (std::holds_alternative<RingApp>(chip)) {
        plan.step = Step::openChipApp;
    } else if (std::holds_alternative<WindowChip::File>(chip) || std::holds_alternative<WindowChip::Reveal>(chip)) {
        plan.step = Step::openURL;
    } else if (std::holds_alternative<RingItem>(chip)) {
        plan.step = Step::openItem;
    } else if (std::holds_alternative<Desktops::Tile>(chip)) {
        plan.step = Step::goToDesktop;
    } else if (std::holds_alternative<WindowChip::AllowAccess>(chip)) {
        plan.step = Step::requestAccess;
    }
    // Action chips take drops only.
    return plan;
}

} // namespace

CommitPlan planCommit(const RingApp &slot, const WindowChip::Kind *chip, bool shift,
                      std::optional<CurrentAppPick> pickAction, bool trusted, bool hasScreen)
{
    if (chip)
        return withChip(slot, *chip, shift, pickAction);
    if (!shift && slot.running && pickAction) {
        CommitPlan plan;
        // Minimizing needs trusted; with minimize chosen but trusted false, the app is hidden
        // instead.
        plan.step = *pickAction == CurrentAppPick::minimize && trusted ? CommitPlan::Step::minimizeApp
                                                                       : CommitPlan::Step::hideApp;
        plan.follow = slot.isApp();
        return plan;
    }
    return openSlot(slot, shift && hasScreen && trusted && slot.running);
}
