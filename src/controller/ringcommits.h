#pragma once

#include "controller/commitplan.h"
#include "controller/controllerservices.h"
#include "platform/screens.h"
#include "platform/timer.h"
#include "platform/workspace.h"
#include "ring/ringapp.h"
#include "ring/ringitem.h"
#include "ringview/chips/windowchip.h"
#include "system/desktops.h"
#include "system/windowinfo.h"

#include <QObject>

#include <memory>
#include <optional>

// Carrying out a choice once the ring has closed: the step the commit plan names, opening a slot's entry,
// switching back on a double tap, and following a launched app with the pointer. It reads what it needs
// through its slice of the inputs and announces what it does to other apps as signals; the application
// listens through RingController::commits().
class RingCommits final : public QObject {
    Q_OBJECT

public:
    // `windows`: the windows listed for this opening, by process.
    RingCommits(const RingControllerServices::Picks &world, const QHash<qint32, QList<WindowInfo>> &windows,
                const platform::TimerFactory &timers);
    ~RingCommits() override;

    void carryOut(const CommitPlan &plan, const RingApp &app, const std::optional<WindowChip> &chip,
                  const std::optional<platform::ScreenInfo> &screen);
    // A double tap switches back to the last app: it is opened and followed.
    void goBack(const RingApp &app);

    static constexpr int followPollMs = 150; // a launched app is looked for this often
    static constexpr int followPolls = 20;   // and this many times

signals:
    void openApp(const RingApp &app);          // activate a running app, launch one that is not
    void openURL(const QUrl &url);             // a file, folder or the Trash, with its default handler
    void openItem(const RingItem &item);
    void activate(qint32 pid);                 // bring the running app of this process forward
    void hideApp(const platform::RunningApp &app);
    void raise(const WindowInfo &window, const platform::RunningApp &app); // restore, raise and focus
    void moveToScreen(const WindowInfo &window, const geo::Rect &visibleFrame); // centre on a screen
    void goToDesktop(const Desktops::Tile &tile, const std::optional<platform::ScreenInfo> &screen);
    void requestAccess();                      // ask for window access
    void glideToWindow(const WindowInfo &window);    // onto a raised window once it settles
    void glideToApp(qint32 pid, bool launching);     // onto an app's front window once it settles

private:
    void openEntry(const RingApp &app);
    void follow(const RingApp &app);

    const RingControllerServices::Picks &m_world;
    const QHash<qint32, QList<WindowInfo>> &m_windows;
    std::unique_ptr<platform::Timer> m_follow;
    int m_polls = 0; // times the launched app was looked for
};
