/*
 * Opens input taps and grabs buttons, translating the caller's button number to the display's
 * first; a number with no counterpart gives a warning and null before any grab is tried.
 */
#include "platform/x11/x11inputtaps.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11buttongrab.h"
#include "platform/x11/x11inputtap.h"

namespace platform::x11 {

std::unique_ptr<InputTap> X11InputTaps::tap()
{
    return X11InputTap::open();
}

std::unique_ptr<ButtonGrab> X11InputTaps::grabButton(int button)
{
    const auto x = displayButton(button);
    if (!x) {
        qCWarning(lcX11) << "no display button for button number" << button;
        return nullptr;
    }
    return X11ButtonGrab::grab(*x);
}

} // namespace platform::x11
