#pragma once

#include "demo/task.h"
#include "geo/point.h"

#include <QString>

#include <optional>

namespace platform {
class SyntheticInput;
}

namespace demo {

class DemoInput;
class DemoRing;
class RecordingScreen;
class ScriptScope;
class TakeLog;

// The moves the stages and clips are written in, over DemoInput's posted events: the ring's shortcut held,
// let go and tapped (with the trigger itself when the keys had no effect), a click, the pointer's glide,
// typing, aiming at a chip and finding an item on the ring. What a move cannot find is noted in the take.
class Gestures final {
public:
    // `typing` types text for `type` (not logged: the log keeps pointer events and keys only).
    Gestures(DemoRing &ring, DemoInput &input, platform::SyntheticInput *typing, ScriptScope &script, TakeLog &log,
             const RecordingScreen &screen);

    Task<void> holdShortcut();
    Task<void> releaseShortcut();
    Task<void> tapShortcut();
    Task<void> click();
    // Glides to `target` (event coordinates) in `seconds`, with `button` held when one is given.
    Task<void> move(geo::Point target, double seconds, std::optional<int> button = std::nullopt);
    // One character (grapheme) at a time.
    Task<void> type(QString text);
    // Glides onto the chip whose title begins with `chip` and stays `hold` seconds; false when there is none.
    Task<bool> aim(QString chip, double hold, std::optional<int> button = std::nullopt);
    // Where the ring shows the item named `name`, looked for until it shows it or `seconds` have passed (a busy
    // machine opens the ring and fills it late).
    Task<std::optional<geo::Point>> itemOnRing(QString name, double seconds = 4.0);
    // Holds the shortcut, lets go over the item named `name` and glides back to `rest`.
    Task<void> pickItem(QString name, geo::Point rest);

private:
    DemoRing &m_ring;
    DemoInput &m_input;
    platform::SyntheticInput *m_typing;
    ScriptScope &m_script;
    TakeLog &m_log;
    const RecordingScreen &m_screen;
};

} // namespace demo
