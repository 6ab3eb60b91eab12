#pragma once

#include "demo/cliptools.h"
#include "demo/task.h"
#include "geo/point.h"
#include "geo/rect.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class DesktopDriver;
}

namespace demo {

class AxLookup;
class DemoRing;
class DesktopStage;
class SettingsDriver;
class Stages;

// The main clip: seven steps through the ring (held, tapped, the middle button, the right-click menu, files
// dropped on it), the status menu and the Settings tour, and the ring once more. A step whose target is
// missing is noted and the clip goes on with the next.
class Walkthrough final {
public:
    // What the walkthrough works on besides the clip's tools.
    struct Scene {
        DemoRing &ring;
        Stages &stages;         // the desktop cleared between steps
        DesktopStage &stage;    // the cast
        platform::DesktopDriver &desktop;
        AxLookup &lookup;       // the files on the desktop
        SettingsDriver &settings;
        // The status item's frame on screen (system geometry); none without a status item.
        std::function<std::optional<geo::Rect>()> statusButton;
    };
    Walkthrough(ClipTools tools, Scene scene);

    Task<void> play();

private:
    // A step that holds the ring's shortcut and aims at one of the browser's windows.
    struct Aim {
        int step;
        geo::Point start;
        double glide, zoom, settle;
        QString chip;
        double hold, after;
    };
    // One numbered step: its progress line, the step (a task not started yet), then the desktop cleared when
    // `clear` is set.
    Task<void> step(int number, Task<void> body, bool clear);
    Task<void> aimAtWindow(Aim aim);
    // Glides to `start`, taps the shortcut and glides onto the item named `item`; when the ring has no such
    // item, notes it, closes the ring and waits `giveUp` seconds: false.
    Task<bool> tapOnto(int step, geo::Point start, double glide, QString item, double giveUp);
    Task<void> openFromFolder();
    Task<void> middleButton();
    Task<void> rightClickMenu();
    Task<void> dropFiles();
    Task<void> statusMenu();
    // A point of the visible area, as fractions of it.
    geo::Point at(double fx, double fy) const;

    ClipTools m_t;
    Scene m_scene;
    QString m_browser; // the browser's name on the ring, for this play
};

} // namespace demo
