#pragma once

#include <QString>

namespace demo {

class RecordingScreen;
class SettingsDriver;
class TakeLog;

// The camera cues of the take's event log, which the demo editor follows: a mode ("wide", "follow",
// "settings") and a zoom; the Settings cue carries the Settings window's frame when that window is up.
class CameraCues final {
public:
    CameraCues(TakeLog &log, const RecordingScreen &screen, const SettingsDriver &settings);

    void cue(const QString &mode, double zoom);

private:
    TakeLog &m_log;
    const RecordingScreen &m_screen;
    const SettingsDriver &m_settings;
};

} // namespace demo
