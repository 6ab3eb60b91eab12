#pragma once

#include "app/settingspage.h"

#include <memory>
#include <optional>

// What the windows copy shows besides About: the Settings window and the welcome guide. The Settings
// subsystem provides them; the windows copy only asks for a page or a step. This is the one place where
// they plug in (makeSettingsWindows()).
class SettingsWindows {
public:
    virtual ~SettingsWindows() = default;
    // Selects the page, creates and centres the window on first use, and brings it to the front.
    virtual void showSettings(SettingsPage page) = 0;
    // Shows the welcome guide at `step` (0 to 4), or at its stored step when none; an open guide only comes
    // to the front.
    virtual void showWelcome(std::optional<qint64> step) = 0;
    // Closes the Settings window when one is open.
    virtual void closeSettings() = 0;
};

// The Settings window and welcome guide of this process.
std::unique_ptr<SettingsWindows> makeSettingsWindows();

// Whether the welcome guide was finished or closed once (the stored flag "onboardingDone").
bool isOnboardingDone();
inline constexpr const char *onboardingDoneKey = "onboardingDone";
