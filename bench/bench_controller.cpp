// The ring controller: from the trigger to the ring's first frame, one selection tick, and what 50
// openings leave behind. Under QT_QPA_PLATFORM=xcb (Xvfb, no compositor) the panel captures the real
// screen; off screen the capture is a fake.
#include "controller/ringcontroller.h"
#include "platform/fake/fakeinputgrab.h"
#include "platform/fake/fakeinputshields.h"
#include "platform/fake/fakescreencapture.h"
#include "platform/registry.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11inputshields.h"
#include "platform/x11/x11screencapture.h"
#include "ringview/ringview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The platform services of the panel: real ones on an X display, fakes off screen.
struct PanelServices {
    bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    platform::FakeInputGrab fakeGrab;
    platform::FakeScreenCapture fakeCapture;
    platform::FakeInputShields fakeShields;
    std::unique_ptr<platform::ScopedService<platform::InputGrab>> grab;
    std::unique_ptr<platform::ScopedService<platform::ScreenCapture>> capture;
    std::unique_ptr<platform::ScopedService<platform::InputShields>> shields;

    PanelServices()
    {
        if (x11) {
            grab = std::make_unique<platform::ScopedService<platform::InputGrab>>(std::make_unique<platform::x11::X11InputGrab>());
            capture = std::make_unique<platform::ScopedService<platform::ScreenCapture>>(
                std::make_unique<platform::x11::X11ScreenCapture>());
            shields = std::make_unique<platform::ScopedService<platform::InputShields>>(
                std::make_unique<platform::x11::X11InputShields>());
        } else {
            grab = std::make_unique<platform::ScopedService<platform::InputGrab>>(fakeGrab);
            capture = std::make_unique<platform::ScopedService<platform::ScreenCapture>>(fakeCapture);
            shields = std::make_unique<platform::ScopedService<platform::InputShields>>(fakeShields);
        }
    }
};

QIcon tile(int i)
{
    QPixmap p(256, 256);
    p.fill(QColor::fromHsv(i * 29 % 360, 160, 220));
    return QIcon(p);
}

// A controller over 12 running apps (the third with six windows) on a 1920 × 1080 screen.
struct Scene {
    PanelServices services;
    double clock = 0;
    geo::Point mouse{960, 540};
    std::unique_ptr<RingController> ring;

    Scene()
    {
        RingControllerInputs in = RingControllerInputs::inert();
        RingControllerServices &s = in.world;
        s.core.now = [this] { return clock; };
        s.core.mouseLocation = [this] { return mouse; };
        s.opening.screens = [] {
            return QList<platform::ScreenInfo>{{QStringLiteral("main"), {0, 0, 1920, 1080}, {0, 0, 1920, 1050}}};
        };
        AppSource::Contents contents;
        for (int i = 0; i < 12; ++i) {
            RingApp app;
            app.name = QStringLiteral("App %1").arg(i);
            app.icon = tile(i);
            app.running = platform::RunningApp{};
            app.running->pid = 1000 + i;
            contents.apps.push_back(app);
        }
        s.opening.contents = [contents] { return contents; };
        s.opening.isTrusted = [] { return true; };
        in.interactions.fans.windowSource = [](const QList<qint32> &pids, bool) {
            RingFilling::WindowLoad load;
            for (qint32 pid : pids) {
                QList<WindowInfo> windows;
                for (int i = 0; pid == 1002 && i < 6; ++i)
                    windows.append(WindowInfo{QStringLiteral("Window %1").arg(i), false, quint32(i + 1), quint32(i + 1)});
                load.windows.insert(pid, windows);
                load.counts.insert(pid, int(windows.size()));
            }
            return load;
        };
        ring = std::make_unique<RingController>(std::move(in));
    }

    geo::Point towards(int slot, double distance) const
    {
        const RingViewState &v = ring->view()->state();
        const double a = v.layout.angle(slot);
        return ring->panel()->frame().origin + v.ringCenter + geo::Point(std::cos(a), std::sin(a)) * distance;
    }

    void closeFully()
    {
        if (ring->staging().isOpen())
            ring->openSticky(); // an open ring closes
        ring->panel()->hide();
        QCoreApplication::processEvents();
    }
};

// Trigger down to the ring's first frame drawn: filling, placing, capturing the backdrop, showing the
// panel and drawing the ring.
void BM_TriggerToFirstFrame(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        scene.ring->triggerDown();
        scene.ring->view()->displayIfNeeded();
        state.PauseTiming();
        scene.closeFully();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TriggerToFirstFrame)->Unit(benchmark::kMillisecond);

// One tick with the pointer moving between a chip and the expanded slot's icon: heading, aiming, hit tests
// and the selection change with its redraw request (the drawing itself is excluded).
void BM_SelectionTick(benchmark::State &state)
{
    Scene scene;
    scene.ring->triggerDown();
    // The window load of the opening (a zero-delay timer), then out over the third app until its six
    // windows fan out.
    QCoreApplication::processEvents();
    scene.mouse = scene.towards(2, scene.ring->view()->state().layout.radius);
    scene.clock += 0.01;
    scene.ring->tick();
    const QList<WindowChip> &chips = scene.ring->view()->chips();
    const geo::Point onChip = chips.isEmpty() ? scene.mouse : scene.ring->panel()->frame().origin + chips[3].frame.center();
    const geo::Point onIcon = scene.mouse;
    bool flip = false;
    for (auto _ : state) {
        scene.mouse = flip ? onChip : onIcon;
        flip = !flip;
        scene.clock += 1.0 / 120;
        scene.ring->tick();
    }
    state.counters["chips"] = double(chips.size());
    scene.closeFully();
}
BENCHMARK(BM_SelectionTick)->Unit(benchmark::kMicrosecond);

// 50 openings and closings: the pixel memory, the shields, the windows and the timers held afterwards,
// against the first opening's.
void BM_FiftyOpenings(benchmark::State &state)
{
    Scene scene;
    auto cycle = [&] {
        scene.ring->triggerDown();
        scene.ring->view()->displayIfNeeded();
        scene.mouse = scene.towards(4, 60);
        scene.clock += 0.5;
        scene.ring->tick();
        scene.ring->triggerUp();
        scene.closeFully();
        scene.mouse = {960, 540};
    };
    cycle();
    const double firstBytes = double(scene.ring->view()->heldBytes());
    const double firstShields = double(scene.ring->shields().size());
    const double firstWindows = double(QApplication::topLevelWidgets().size());
    auto pendingTimers = [&] { return double(int(scene.ring->isTicking()) + int(scene.ring->isTrimPending())); };
    const double firstTimers = pendingTimers();
    for (auto _ : state)
        for (int i = 0; i < 50; ++i)
            cycle();
    state.counters["bytes_after_1"] = firstBytes;
    state.counters["bytes_after_50"] = double(scene.ring->view()->heldBytes());
    state.counters["shields_after_1"] = firstShields;
    state.counters["shields_after_50"] = double(scene.ring->shields().size());
    state.counters["ticking_after_50"] = scene.ring->isTicking() ? 1 : 0;
    state.counters["windows_after_1"] = firstWindows;
    state.counters["windows_after_50"] = double(QApplication::topLevelWidgets().size());
    state.counters["timers_after_1"] = firstTimers;
    state.counters["timers_after_50"] = pendingTimers();
}
BENCHMARK(BM_FiftyOpenings)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
