#pragma once

#include "platform/timer.h"
#include "controller/ringcontroller.h"
#include "platform/fake/fakeinputgrab.h"
#include "platform/fake/fakeinputshields.h"
#include "platform/fake/fakescreencapture.h"
#include "platform/registry.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// The typed search of the open ring; empty when there is none.
inline QString queryOf(const ControllerState &state)
{
    const Busy::Search *search = state.search();
    return search ? search->query : QString();
}

// A controller timer fired by hand.
class ManualTimer final : public platform::Timer {
public:
    void start(int ms, bool repeat, std::function<void()> run) override
    {
        interval = ms;
        repeating = repeat;
        action = std::move(run);
        active = true;
    }
    void stop() override
    {
        active = false;
        action = nullptr;
    }
    bool isActive() const override { return active; }
    // Runs the pending action once (a one-shot is spent first, so the action may start it again).
    void fire()
    {
        if (!active)
            return;
        auto run = action;
        if (!repeating) {
            active = false;
            action = nullptr;
        }
        if (run)
            run();
    }
    int interval = 0;
    bool repeating = false;
    bool active = false;
    std::function<void()> action;
};

// The panel's delayed hide, never run: tests look at the state right after a close.
class IdlePanelTimer final : public platform::Timer {
public:
    void start(int, bool, std::function<void()> run) override { action = std::move(run); }
    void stop() override { action = nullptr; }
    bool isActive() const override { return bool(action); }
    std::function<void()> action;
};

// One controller over recording services: a 1920 × 1080 screen (a 30-point panel at the top), six running
// apps with processes 101 … 106, a clock and a pointer the test moves, and every act recorded as a line.
struct ControllerFixture {
    platform::FakeInputGrab grab;
    platform::FakeScreenCapture capture;
    platform::FakeInputShields inputShields;
    platform::ScopedService<platform::InputGrab> grabGuard{grab};
    platform::ScopedService<platform::ScreenCapture> captureGuard{capture};
    platform::ScopedService<platform::InputShields> shieldsGuard{inputShields};

    double clock = 100;
    geo::Point mouse{960, 540};
    bool leftDown = false;
    platform::ModifierFlags flags;
    QList<platform::ScreenInfo> screens{{QStringLiteral("main"), {0, 0, 1920, 1080}, {0, 0, 1920, 1050}}};
    AppSource::Contents contents;
    QHash<qint32, QList<WindowInfo>> windows;
    bool trusted = true;
    std::optional<qint32> frontmost;
    CurrentAppPick pick = CurrentAppPick::nothing;
    std::optional<RingApp> last;
    std::optional<qint32> previous;
    std::optional<qint32> launched; // what runningPID answers
    bool focused = false;
    bool minimizes = true;
    bool reduce = false;
    QStringList calls;
    QSet<qint32> watched; // processes whose end is watched
    int haptics = 0;
    QStringList notes;
    std::vector<ManualTimer *> timers; // tick, trim, follow, load: in the controller's order
    std::unique_ptr<RingController> controller;

    static RingApp app(const QString &name, qint32 pid)
    {
        RingApp entry;
        entry.name = name;
        entry.bundleID = name.toLower();
        platform::RunningApp running;
        running.pid = pid;
        running.bundleIdentifier = entry.bundleID;
        entry.running = running;
        return entry;
    }

    static WindowInfo window(const QString &title, quint32 id, bool minimized = false)
    {
        return WindowInfo{title, minimized, id, id};
    }

    ControllerFixture(int appCount = 6)
    {
        for (int i = 0; i < appCount; ++i)
            contents.apps.push_back(app(QStringLiteral("App%1").arg(i), 101 + i));
    }

    // The inputs: inert ones with the world answered from the fields above, manual timers and a panel whose
    // hide never runs.
    RingControllerInputs inputs()
    {
        RingControllerInputs in = RingControllerInputs::inert();
        RingControllerServices &s = in.world;
        s.core.now = [this] { return clock; };
        s.core.mouseLocation = [this] { return mouse; };
        s.core.leftButtonDown = [this] { return leftDown; };
        s.core.modifierFlags = [this] { return flags; };
        s.opening.screens = [this] { return screens; };
        s.opening.contents = [this] { return contents; };
        s.opening.reduceMotion = [this] { return reduce; };
        s.opening.frontmostPID = [this] { return frontmost; };
        s.opening.isTrusted = [this] { return trusted; };
        in.interactions.fans.windowSource = [this](const QList<qint32> &pids, bool) {
            RingControllerServices::WindowLoad load;
            for (qint32 pid : pids) {
                load.windows.insert(pid, windows.value(pid));
                load.counts.insert(pid, int(windows.value(pid).size()));
            }
            return load;
        };
        s.picks.lastApp = [this] { return last; };
        s.picks.previousPID = [this] { return previous; };
        s.picks.currentAppPick = [this] { return pick; };
        s.picks.windowsOf = [this](qint32 pid) { return windows.value(pid); };
        s.picks.minimize = [this](const WindowInfo &w) {
            calls << QStringLiteral("minimize %1").arg(w.title);
            return minimizes;
        };
        s.picks.isFocused = [this](const WindowInfo &, qint32) { return focused; };
        s.core.haptic = [this] { ++haptics; };
        s.picks.runningPID = [this](const QString &) { return launched; };
        s.core.note = [this](const std::function<QString()> &label) { notes << label(); };
        s.core.relieveMemory = [this] { calls << QStringLiteral("relieve"); };
        in.timers = [this] {
            auto timer = std::make_unique<ManualTimer>();
            timers.push_back(timer.get());
            return timer;
        };
        in.panel = std::make_unique<RingPanel>(std::make_unique<IdlePanelTimer>());
        return in;
    }

    // `adjust` changes the inputs before the controller is made from them.
    RingController &make(const std::function<void(RingControllerInputs &)> &adjust = {})
    {
        timers.clear();
        RingControllerInputs in = inputs();
        if (adjust)
            adjust(in);
        controller = std::make_unique<RingController>(std::move(in));
        // What the ring does to other apps, recorded as lines.
        QObject::connect(controller.get(), &RingController::watchExit, [this](qint32 pid) { watched.insert(pid); });
        QObject::connect(&controller->commits(), &RingCommits::openApp, [this](const RingApp &a) { calls << QStringLiteral("open %1").arg(a.name); });
        QObject::connect(&controller->commits(), &RingCommits::openURL, [this](const QUrl &url) { calls << QStringLiteral("url %1").arg(url.toLocalFile()); });
        QObject::connect(&controller->commits(), &RingCommits::openItem, [this](const RingItem &) { calls << QStringLiteral("item"); });
        QObject::connect(&controller->commits(), &RingCommits::activate, [this](qint32 pid) { calls << QStringLiteral("activate %1").arg(pid); });
        QObject::connect(&controller->commits(), &RingCommits::hideApp, [this](const platform::RunningApp &r) { calls << QStringLiteral("hide %1").arg(r.pid); });
        QObject::connect(&controller->commits(), &RingCommits::raise, [this](const WindowInfo &w, const platform::RunningApp &) { calls << QStringLiteral("raise %1").arg(w.title); });
        QObject::connect(&controller->commits(), &RingCommits::moveToScreen, [this](const WindowInfo &w, const geo::Rect &) { calls << QStringLiteral("move %1").arg(w.title); });
        QObject::connect(&controller->commits(), &RingCommits::goToDesktop, [this](const Desktops::Tile &t, const std::optional<platform::ScreenInfo> &) {
            calls << QStringLiteral("desktop %1").arg(t.id);
        });
        QObject::connect(&controller->commits(), &RingCommits::requestAccess, [this] { calls << QStringLiteral("access"); });
        QObject::connect(&controller->commits(), &RingCommits::glideToWindow, [this](const WindowInfo &w) { calls << QStringLiteral("glide window %1").arg(w.title); });
        QObject::connect(&controller->commits(), &RingCommits::glideToApp, [this](qint32 pid, bool launching) {
            calls << QStringLiteral("glide app %1%2").arg(pid).arg(launching ? " launching" : "");
        });
        return *controller;
    }

    ManualTimer &tickTimer() { return *timers[0]; }
    ManualTimer &trimTimer() { return *timers[1]; }
    ManualTimer &followTimer() { return *timers[2]; }
    ManualTimer &loadTimer() { return *timers[3]; }

    // The ring's centre on screen and the layout of the open ring.
    geo::Point center() const { return controller->panel()->frame().origin + controller->view()->state().ringCenter; }
    const RingLayout &layout() const { return controller->view()->state().layout; }

    // The screen point at `distance` from the ring's centre in the direction of slot `i`.
    geo::Point towards(int i, double distance) const
    {
        const double a = layout().angle(i);
        return center() + geo::Point(std::cos(a), std::sin(a)) * distance;
    }

    // Moves the pointer and runs one tick 1/120 s later.
    void moveTo(geo::Point p)
    {
        mouse = p;
        clock += 1.0 / 120;
        controller->tick();
    }

    std::optional<RingSelection> selection() const { return controller->state().selecting.selection; }
};
