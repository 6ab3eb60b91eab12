#pragma once

#include "geo/rect.h"
#include "platform/windowserver.h"
#include "system/windowinfo.h"

#include <QHash>
#include <QList>

#include <optional>

namespace platform {
struct RunningApp;
}

// How the ring sees and acts on other apps' windows. No state of its own: every call goes to the
// installed window service (platform::WindowServer). Failures are quiet: empty lists, false, nothing.
namespace WindowSource {

// Whether the windows of other apps can be read and acted on: true while the window server answers.
bool isTrusted();
// Asks the user for the permission to act on other apps' windows. X11 needs none: nothing to ask.
void requestAccess();

// The app's windows that the ring offers, of every process of the app (platform::Workspace::appProcesses),
// unminimized first, each group frontmost first.
QList<WindowInfo> windows(qint32 pid);
// windows(pid) of every given process; an entry for each, empty lists included.
QHash<qint32, QList<WindowInfo>> windows(const QList<qint32> &pids);
// Visible normal windows per app, from the window list alone, under each process id of the app; processes
// without one have no entry.
QHash<qint32, int> visibleCounts();

// The role name that the listing rule speaks of, for a window as the window server describes it:
// "AXStandardWindow" for a normal window, "AXDialog" for a dialog, another name for the rest.
std::optional<QString> subrole(const platform::WindowServer::Window &window);
// Whether a window of that role and state is offered (see the rule in the implementation).
bool isPickable(const std::optional<QString> &subrole, bool minimized, bool appHidden);
// Where a window moved onto a target area goes (centred, shrunk to leave a 40-point margin); none when it
// is not to be moved: its centre already lies in the target, or either rectangle is too small.
std::optional<geo::Rect> placement(const geo::Rect &window, const geo::Rect &target);

// Centres the window on a screen's visible frame (system geometry). False when it fails and when the
// window already lies on that screen.
bool move(const WindowInfo &window, const geo::Rect &visibleFrame);
// Asks the window to close, as its close button does. False when it has none or is gone.
bool close(const WindowInfo &window);
// Whether the window is the focused window of the app.
bool isFocused(const WindowInfo &window, qint32 pid);
// The app's main window now: the active window when it is one of the app's, else the app's frontmost
// window that is not minimized; none when every window of the app is minimized or it has none.
std::optional<WindowElement> mainWindow(qint32 pid);
// Minimizes the window.
bool minimize(const WindowInfo &window);
// Brings the app's front window forward, restoring it when every window of the app is minimized.
void bringForward(const platform::RunningApp &app);
void bringForward(qint32 pid);
// Restores the window when it was minimized, raises it and gives it the focus (which activates its app).
void raise(const WindowInfo &window, const platform::RunningApp &app);

} // namespace WindowSource
