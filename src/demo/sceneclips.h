#pragma once

#include "demo/cliptools.h"
#include "demo/task.h"
class QWidget;

namespace demo {

class AxLookup;
class DesktopStage;
class SettingsDriver;

// The clips of the short scenes: put-away (picking the app already in front hides it, twice), icon size
// (Settings opened from the ring, the icon size changed, the ring again) and Desktops (the Desktops item's
// chips switch to Desktop 2, 3, then 1).
class SceneClips final {
public:
    SceneClips(ClipTools tools, DesktopStage &stage, SettingsDriver &settings, AxLookup &lookup);

    Task<void> putAway();
    Task<void> iconSize();
    Task<void> desktops();

private:
    // Puts the Settings window at its place on the recorded screen.
    Task<void> placeSettings(QWidget *window);
    // The icon size picked from its pop-up in the Look page; false when there is no such pop-up.
    Task<bool> pickIconSize();

    ClipTools m_t;
    DesktopStage &m_stage;
    SettingsDriver &m_settings;
    AxLookup &m_lookup;
};

} // namespace demo
