#pragma once

#include "controller/controllerstate.h"
#include "platform/timer.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "platform/windowserver.h"
#include "system/windowinfo.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

// The pointer glide's decisions: where it goes and how it eases.
namespace Glide {

inline constexpr int steps = 18;            // 0.15 s at 120 steps a second
inline constexpr int stepMs = 8;            // the nearest millisecond to 1/120 s
inline constexpr int settlePollMs = 60;     // how often a window's frame is read while it settles
inline constexpr double takeover = 24;      // the user moved the pointer this far off the glide's path
inline constexpr Seconds windowWait = 0.75; // how long a raised window may take to settle
inline constexpr Seconds appWait = 1.2;     // … a running app's front window
inline constexpr Seconds launchWait = 4.0;  // … a launched app's first window
inline constexpr double minAppWidth = 80;   // an app's front window is at least this large
inline constexpr double minAppHeight = 60;

// The point to glide to for a window frame: the centre of the frame's largest piece on a screen (the
// first of equal pieces); none when the frame holds the pointer, lies off every screen, or is at most
// 1 pt wide or high.
std::optional<geo::Point> target(const geo::Rect &window, geo::Point pointer, const QList<geo::Rect> &screens);
// Step k (1 … 18) of the glide: an ease-out cubic from start to end; step 18 lands on end.
geo::Point stepPoint(geo::Point start, geo::Point end, int k);
// The frame of the app's front window among `windows` (frontmost first): a normal window of the process,
// not minimized, not fully transparent, at least 80 × 60.
std::optional<geo::Rect> frontWindowFrame(const QList<platform::WindowServer::Window> &windows, qint32 pid);

} // namespace Glide

// Carries the pointer onto a window the ring raised or an app it activated: waits until the frame stops
// moving, then glides there in 18 eased steps, stepping aside as soon as the user moves the mouse. One
// request at a time: a new one cancels the one before, so two glides never fight over the pointer.
class PointerMove final {
public:
    struct Services {
        std::function<bool()> enabled;                                   // the "move the pointer" setting
        std::function<Seconds()> now;                                    // a monotonic clock
        std::function<std::optional<geo::Rect>(const WindowInfo &)> windowFrame; // a window's frame now
        std::function<std::optional<geo::Rect>(qint32 pid)> appFrame;    // the app's front window; none unless it is frontmost
        std::function<std::optional<geo::Point>()> pointer;             // where the pointer is
        std::function<QList<geo::Rect>()> screens;                      // every screen's frame, in order
        std::function<bool()> trusted;                                   // motion may be posted; else the pointer is warped
        std::function<bool()> reduceMotion;                              // one jump instead of a glide
        std::function<bool(geo::Point)> warp;
        std::function<bool(geo::Point)> post;
    };

    PointerMove(Services services, platform::TimerFactory timers = platform::makeMainLoopTimer);
    ~PointerMove();

    void toWindow(const WindowInfo &window);
    void toApp(qint32 pid, bool launching = false);
    void cancel();
    // Waiting for a frame or gliding.
    bool isActive() const { return m_timer->isActive(); }

private:
    void settle(Seconds within, std::function<std::optional<geo::Rect>()> frame);
    void poll();
    void finish(const geo::Rect &frame);
    void glide(geo::Point target);
    void step();

    Services m_services;
    std::unique_ptr<platform::Timer> m_timer;
    std::function<std::optional<geo::Rect>()> m_frame;
    Seconds m_deadline = 0;
    std::optional<geo::Rect> m_lastSeen;
    geo::Point m_start, m_target, m_expected;
    int m_step = 0;
};
