#pragma once

#include "controller/controllerstate.h"

#include <QString>

#include <optional>

// What the parts of the ring controller ask of the controller itself: the moves of the whole ring.
class RingActions {
public:
    // Closes the ring (Escape, a commit, a click outside).
    virtual void close() = 0;
    // Refills the open ring in place and makes it sticky; `name` (and `member`) select a slot (and its chip).
    virtual void reload(const std::optional<QString> &name, const std::optional<QString> &member) = 0;
    // Carries out a selection and closes the ring.
    virtual void commit(const RingSelection &selection) = 0;
    // The held ring stays open without the trigger.
    virtual void goSticky() = 0;
    // Settings are asked for.
    virtual void requestSettings() = 0;

protected:
    ~RingActions() = default;
};
