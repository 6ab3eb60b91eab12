/*
 * Answers two questions from the interaction variant and the dragged files: which search is in
 * progress, and whether a refill must wait. One template serves both the const and the mutable
 * accessor.
 */
#include "controller/controllerstate.h"

namespace {

template <class State, class Search>
Search *searchOf(State &state)
{
    auto &busy = state.interaction;
    if (auto *search = std::get_if<Busy::Search>(&busy))
        return search;
    if (auto *press = std::get_if<Busy::Pressing>(&busy))
        return press->search ? &*press->search : nullptr;
    if (auto *drag = std::get_if<Busy::FileDragOut>(&busy))
        return drag->search ? &*drag->search : nullptr;
    return nullptr;
}

} // namespace

const Busy::Search *ControllerState::search() const
{
    return searchOf<const ControllerState, const Busy::Search>(*this);
}

Busy::Search *ControllerState::search()
{
    return searchOf<ControllerState, Busy::Search>(*this);
}

bool ControllerState::isBusy() const
{
    if (!filling.dragged.isEmpty())
        return true;
    // Dragging a file out is busy only through the search it carries; with none, a refill may go
    // ahead.
    if (const auto *drag = std::get_if<Busy::FileDragOut>(&interaction))
        return drag->search.has_value();
    return !std::holds_alternative<Busy::Idle>(interaction);
}
