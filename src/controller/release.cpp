#include "controller/release.h"

namespace Release {

OnRelease release(RingMode mode, bool leftButtonDown, bool hasSelection, Seconds sinceOpen)
{
    if (mode != RingMode::holding)
        return OnRelease::ignore;
    if (leftButtonDown)
        return OnRelease::sticky;
    if (hasSelection)
        return OnRelease::commit;
    if (sinceOpen < tapLength)
        return OnRelease::tap;
    return OnRelease::close;
}

OnPress press(RingMode mode, std::optional<Seconds> tappedAt, Seconds now)
{
    switch (mode) {
    case RingMode::hidden:
        return OnPress::open;
    case RingMode::holding:
        return OnPress::ignore;
    case RingMode::sticky:
        break;
    }
    if (tappedAt && now - *tappedAt < doubleTapWindow)
        return OnPress::closeTap;
    return OnPress::close;
}

} // namespace Release
