#pragma once

#include "geo/rect.h"
#include "platform/screens.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace platform {
class DesktopDriver;
class Preferences;
class ScreenRecorder;
class SyntheticInput;
}

namespace demo {

class AxTree;
class DemoClock;
class DemoRing;

// What the demo recorder works with: the real ones come from the ring process, tests give fakes. The
// recorder hands each of its parts only the pieces that part uses.
struct DemoEnvironment {
    DemoRing *ring = nullptr;
    DemoClock *clock = nullptr;
    platform::SyntheticInput *input = nullptr;
    platform::DesktopDriver *desktop = nullptr;
    platform::Preferences *settings = nullptr; // the ring's own settings
    // The screens, the primary one first (system geometry), and its pixels per point.
    std::function<QList<platform::ScreenInfo>()> screens;
    double scale = 1;
    std::function<std::unique_ptr<platform::ScreenRecorder>()> makeRecorder;
    // The status item's frame on screen (system geometry); none without a status item.
    std::function<std::optional<geo::Rect>()> statusButton;
    // Shows the Settings window of this process on its General page.
    std::function<void()> openSettings;
    // This process's windows, in the order the application lists them.
    std::function<QList<QWidget *>()> windows;
    qint32 ownPid = 0;
    // The accessibility tree of a process (this one's answers in process).
    std::function<std::unique_ptr<AxTree>(qint32 pid)> accessibility;
    // The staging folder, filled with what the stages read; the journal file.
    QString stageFolder;
    QString journalFile;
    // Whether a pop-up menu of this process is up and takes the keys.
    std::function<bool()> popupOpen;
    // What the run needs that may be missing: none when all is there, else the alert's texts.
    std::function<std::optional<std::pair<QString, QString>>()> missing;
};

} // namespace demo
