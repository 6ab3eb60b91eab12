#pragma once

#include "demo/cast.h"
#include "demo/task.h"
#include "geo/rect.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class DesktopDriver;
class Preferences;
}

namespace demo {

class DemoInput;
class DemoRing;
class DesktopStage;
class RecordingScreen;
class ScriptScope;
class SettingsDriver;
class TakeLog;

// The stages the takes are recorded on, set up as scripts over the staged desktop (DesktopStage's steps):
// the walkthrough's desktop (the ring's settings, appearance, dock, files on the desktop and in Downloads,
// three browser windows and a first opening of the ring), one browser window on a plain desktop for the
// put-away and icon-size scenes, and three Desktops with a window each for the Desktops scene. Also the
// desktop cleared between steps and the switch to a Desktop, which the clips use too.
class Stages final {
public:
    struct Desktop {
        platform::DesktopDriver &driver;
        platform::Preferences &settings; // the ring's own
        qint32 ownPid = 0;
    };
    Stages(Desktop desktop, DesktopStage &stage, DemoRing &ring, DemoInput &input, SettingsDriver &settings,
           ScriptScope &script, TakeLog &log, const RecordingScreen &screen);

    Task<void> main(bool dark);
    Task<void> putAway(bool dark);
    Task<void> iconSize(bool dark);
    Task<void> desktops(bool dark);
    // Quits what the takes opened and closes this process's Settings window; the journal puts back the rest.
    Task<void> clear();

    // Every app out of view but the browser and the file manager (DesktopStage::clearDesktop), then a pause.
    Task<void> clearDesktop();
    // Desktop `number` (1 to 4), logged as its shortcut's keys.
    Task<void> goToDesktop(int number);

private:
    // The new window of the app that plays `role`, opened on `items`, whose title begins with `titlePrefix`;
    // none when none came up within `seconds`.
    Task<std::optional<quint32>> openWindow(Cast::Role role, QList<QUrl> items, QString titlePrefix, double seconds);
    // Opens the staged `file` in the app that plays `role` and puts its window at `rect`; `missing` is noted
    // when no app plays the role (nothing for an empty text).
    Task<void> placeWindow(Cast::Role role, QString file, geo::Rect rect, double seconds, QString missing);
    // Opens the ring and closes it, so the recorded openings find everything loaded.
    Task<void> warmUpRing(double hold);

    Desktop m_desktop;
    DesktopStage &m_stage;
    DemoRing &m_ring;
    DemoInput &m_input;
    SettingsDriver &m_settings;
    ScriptScope &m_script;
    TakeLog &m_log;
    const RecordingScreen &m_screen;
};

} // namespace demo
