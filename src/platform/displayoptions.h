#pragma once

// The desktop's accessibility display options that change how the ring is drawn.
namespace platform {

class DisplayOptions {
public:
    virtual ~DisplayOptions() = default;
    // Whether the user asked for less transparency; false when the desktop has no such setting.
    virtual bool reduceTransparency() const = 0;
    // Whether the user asked for more contrast; false when it cannot be told.
    virtual bool increaseContrast() const = 0;
};

// X11 desktops keep no transparency preference; contrast is asked for by choosing a high-contrast GTK theme
// ($GTK_THEME, else gtk-theme-name in the GTK 3 settings file). Read afresh on every call.
class DesktopDisplayOptions final : public DisplayOptions {
public:
    bool reduceTransparency() const override { return false; }
    bool increaseContrast() const override;
};

} // namespace platform
