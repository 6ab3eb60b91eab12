#pragma once

#include "settingsui/settingstab.h"

#include <QtGlobal>

#include <memory>
#include <optional>

// What the windows copy shows besides About: the Settings window and the welcome guide. The windows copy
// only asks for a page or a step; makeSettingsWindows() gives the real windows, tests give their own.
class SettingsWindows {
public:
    virtual ~SettingsWindows() = default;
    // Selects the page, creates and centres the window on first use, and brings it to the front.
    virtual void showSettings(SettingsTab page) = 0;
    // Shows the welcome guide at `step` (0 to 4), or at its stored step when none; an open guide only comes
    // to the front.
    virtual void showWelcome(std::optional<qint64> step) = 0;
    // Closes the Settings window when one is open.
    virtual void closeSettings() = 0;
};

// The Settings window and welcome guide of the windows copy. A relaunch asked for by either of them goes
// through the ring process: this copy sends "restart" with the arguments and quits.
std::unique_ptr<SettingsWindows> makeSettingsWindows();
