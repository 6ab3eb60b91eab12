/*
 * Decides by checks in a fixed order, the first that fits winning, and keeps no state of its own.
 */
#include "controller/release.h"

namespace Release {

OnRelease release(RingMode mode, bool leftButtonDown, bool hasSelection, Seconds sinceOpen)
{
    if (mode != RingMode::holding)
        return OnRelease::ignore;
    // Tested before the selection, so letting go of the trigger during a drag never commits the
    // slot under the pointer.
    if (leftButtonDown)
        return OnRelease::sticky;
    if (hasSelection)
        return OnRelease::commit;
    if (sinceOpen < tapLength)
        return OnRelease::tap;
    return OnRelease::close;
}

Seconds between(const Moment &from, const Moment &to)
{
    // The unsigned 32-bit difference handles the wrap: from 4294967290 to 10 gives 16 ms, so 0.016
    // s.
    if (from.event && to.event)
        return quint32(*to.event - *from.event) / 1000.0;
    return to.handled - from.handled;
}

OnPress press(RingMode mode, std::optional<Seconds> sinceTap)
{
    switch (mode) {
    case RingMode::hidden:
        return OnPress::open;
    case RingMode::holding:
        return OnPress::ignore;
    case RingMode::sticky:
        break;
    }
    if (sinceTap && *sinceTap < doubleTapWindow)
        return OnPress::closeTap;
    return OnPress::close;
}

} // namespace Release
