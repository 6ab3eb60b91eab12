#pragma once

#include "demo/task.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace demo {

class DemoInput;
class Gestures;
class ScriptScope;
class TakeLog;

// Works the Settings window of this process the way a person would: finds it, opens it when a clip's own
// way did not, clicks its tabs, picks from its pop-ups, takes the walkthrough's tour of it, and closes it.
// Controls are found in the window's widgets, else its accessibility tree; what is missing is noted.
class SettingsDriver final {
public:
    struct Window {
        std::function<QList<QWidget *>()> windows; // this process's windows
        std::function<void()> open;                // shows the window on its General page
        std::function<bool()> popupOpen;           // a pop-up menu of this process is up
    };
    SettingsDriver(Window window, Gestures &gestures, DemoInput &input, ScriptScope &script, TakeLog &log);

    // The Settings window when it is up, else null.
    QWidget *window() const;
    // The window, opened directly (and `note` taken) when it is not up yet; null when it still is not.
    Task<QWidget *> openIfClosed(QString note);
    // Closes the window as Command-W would; the keys are logged as the script gives them.
    void close(QWidget *window);
    // Closes every Settings window of this process that is up, logging nothing.
    void closeAll();
    // Whether a pop-up menu of this process is up and takes the keys; `unknown` where that cannot be told.
    bool popUpOpen(bool unknown) const { return m_window.popupOpen ? m_window.popupOpen() : unknown; }

    // The walkthrough's tour: the Look page's style, the Windows page's layout and preview size, the Apps
    // page's dock switch, then the window closed.
    Task<void> tour();

private:
    Task<void> tab(QWidget *window, QString name);
    Task<void> choose(QWidget *window, QString label, QString value);
    Task<void> slide(QWidget *window);
    Task<void> toggleDock(QWidget *window);

    Window m_window;
    Gestures &m_gestures;
    DemoInput &m_input;
    ScriptScope &m_script;
    TakeLog &m_log;
};

} // namespace demo
