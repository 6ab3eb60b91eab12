#pragma once

#include "geo/point.h"
#include "platform/syntheticinput.h"

#include <QJsonObject>

namespace demo {

class RecordingScreen;
class TakeLog;

// The recorder's hands: pointer events and keys posted through the synthetic input, each also logged with
// its time in the take's event log, and where the pointer was last put.
class DemoInput final {
public:
    // The log's pointer points are relative to the recorded screen's left edge.
    DemoInput(platform::SyntheticInput *input, const RecordingScreen &screen, TakeLog &log);

    // A pointer event of Glide's types at `point`; `button` 0 left, 1 right, 2 middle.
    void post(int type, geo::Point point, int button = 0);
    void key(int code, bool down, quint32 flags = 0);
    // Down and up.
    void pressKey(int code, quint32 flags = 0);
    // The ring's shortcut down or up, its modifiers in order; logged as the script's Option-Space.
    void pressShortcut(bool down);

    geo::Point pointer() const { return m_pointer; }

private:
    QJsonObject pointerRecord(geo::Point point, int type) const;

    platform::SyntheticInput *m_input;
    const RecordingScreen &m_screen;
    TakeLog &m_log;
    geo::Point m_pointer;
};

} // namespace demo
