#pragma once

#include "system/desktoproute.h"
#include "system/desktops.h"

#include <QObject>

#include <functional>
#include <optional>

class QScreen;

// Switches Desktops for the ring: picking a Desktop tile asks the window manager to show that Desktop
// (a _NET_CURRENT_DESKTOP request) once the user has let go of Shift, Control, Option and Command, or at the
// latest 1.5 s after the pick, so that the keys of the trigger are never taken for part of the switch. The
// wait is a chain of timers, never a sleep.
class DesktopSwitcher final : public QObject {
    Q_OBJECT
public:
    // Runs `then` on the main thread `ms` milliseconds from now.
    using Scheduler = std::function<void(int ms, std::function<void()> then)>;
    struct Services {
        std::function<qint64()> nowMs; // a monotonic clock, in milliseconds
        Scheduler schedule;            // QTimer::singleShot
    };

    static constexpr int firstPollMs = 50;
    static constexpr int pollMs = 20;
    static constexpr int giveUpMs = 1500;
    static constexpr int stepMs = 30;

    explicit DesktopSwitcher(Services services = {}, QObject *parent = nullptr);

    // Goes to the tile's space on the display of `displayID` (the screen the ring is on). Does nothing when
    // the display, its current space or the tile's space cannot be found, or the tile is shown already.
    // Returns at once; the request goes out later.
    void go(const Desktops::Tile &tile, const std::optional<QString> &displayID);
    void go(const Desktops::Tile &tile, const QScreen *screen);
    // Acts out a route toward the Desktop `target` (from 0): a shortcut is one request for it; steps are
    // `count` requests, each one Desktop further and the last one the target, 30 ms apart. Returns at once.
    void press(const Desktops::Route &route, int target);

private:
    void pressOnceKeysAreUp(int target, qint64 deadline);
    void show(int desktop);

    Services m_services;
};
