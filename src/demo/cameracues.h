#pragma once

#include "platform/screens.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace demo {

class TakeLog;

// The camera cues of the take's event log, which the demo editor follows: a mode ("wide", "follow",
// "settings") and a zoom; the Settings cue carries the Settings window's frame when that window is up.
class CameraCues final {
public:
    // `screens` lists the screens, the primary one first; `windows` this process's windows.
    CameraCues(TakeLog &log, std::function<QList<platform::ScreenInfo>()> screens,
               std::function<QList<QWidget *>()> windows);

    void cue(const QString &mode, double zoom);

private:
    TakeLog &m_log;
    std::function<QList<platform::ScreenInfo>()> m_screens;
    std::function<QList<QWidget *>()> m_windows;
};

} // namespace demo
