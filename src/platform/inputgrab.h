#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

namespace platform {

// The keyboard and the pointer held by one of our windows while the ring is open, as a popup menu holds
// them: keys and clicks reach the ring while the app in front stays the active one.
//
// A held grab plus windows that cover the screens would lock the user out if our main thread stopped
// answering. So while the grab is held the owner calls tick() from the main thread (at least every
// quarter of a second); when no tick arrives for `stallLimit`, a watchdog outside the main thread takes
// the covering windows off the screen, which also ends the grab, and onStall runs on the main thread once
// it answers again. The limit counts the main thread's own time: what a busy machine takes from it, and from
// the threads it waits on (waitsOn, the display server), does not count. A crash needs nothing: the window
// system drops the grabs and windows of a client whose connection closes.
class InputGrab {
public:
    static constexpr int stallLimitMs = 1000;

    virtual ~InputGrab() = default;
    // Grabs keyboard and pointer for `window` (a native window id). Clicks on our own windows still reach
    // them. False when another program holds either device; then nothing is held. Asked again while held, it
    // takes them anew: a pop-up menu of ours takes them over while it is up and lets them go when it closes.
    [[nodiscard]] virtual bool grab(quintptr window) = 0;
    // Puts our `window`, which the toolkit is about to show, on the screen at once and asks for both devices
    // right behind it without waiting for the answer: keys typed the moment the window appears already reach
    // it, not the window that had them. grab(window) then confirms the devices, or learns they are taken.
    virtual void mapAndAsk(quintptr window) = 0;
    // Takes our `window` off the screen at once, without the toolkit's round trips (the toolkit hides it
    // later); mapAndAsk(window) puts it back.
    virtual void takeOff(quintptr window) = 0;
    // Releases what is held; harmless when nothing is.
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
    // The main thread is alive.
    virtual void tick() = 0;
    // The main thread waits synchronously on `thread` of this process (a thread that draws for it): that
    // thread's waits for a processor while the main thread waits for it do not count towards a stall.
    virtual void waitsOn(qint64 thread) = 0;
    // Windows (besides the grab window) the watchdog takes off the screen on a stall: the click shields.
    virtual void cover(quintptr window) = 0;
    virtual void uncover(quintptr window) = 0;
    // Runs on the main thread after the watchdog has acted.
    std::function<void()> onStall;
};

} // namespace platform
