#pragma once

#include "system/dockdomain.h"

#include <QDeadlineTimer>
#include <QString>

#include <chrono>

#include <functional>

namespace platform {
class Preferences;
}

// Keeps the dock out of sight while any copy of the program wants it hidden, and puts the dock's settings
// back as they were when the last one lets go. Who wants it hidden, and the dock's own values from before,
// live in the shared suite "app.ring.dock" (a domain of our Preferences folder):
//   "owners"             array of text, each owner once, in ascending order
//   "saved"              Boolean, true from the first owner's save to the last owner's restore
//   "original.<key>"     the dock's value of <key> before hiding; missing when it had none
// An owner is a copy's bundle identifier, which is also the bus name its ring process owns; an owner whose
// name has no owner on the session bus any more (a copy that crashed) is dropped whenever the list is read.
// Each call reads the dock, then decides and writes the suite under the suite's lock, so copies never lose
// each other's wish, then writes the dock: the dock's settings can answer slowly (gsettings waits for its
// settings service), and the lock is never held while they do.
namespace DockHider {

inline constexpr const char *suiteName = "app.ring.dock";

// How long one call may spend on the dock's settings in all; what is left undone then is left to the next
// call (the dock's values are saved, and the saved ones given up, only once read or written).
inline constexpr std::chrono::milliseconds callLimit{2000};

// What a call works on; the standard one is the suite above, DockDomain::current() and the session bus.
struct Environment {
    platform::Preferences *suite = nullptr;
    DockDomain *dock = nullptr; // null: the desktop has no dock to hide; only the owners are kept
    std::function<bool(const QString &owner)> isRunning;
    QDeadlineTimer deadline{QDeadlineTimer::Forever}; // no read or write of the dock starts after it
};

// Whether the dock is hidden the way this program hides it.
bool isHidden();
// `wanted` true: `owner` wants the dock hidden; false: no longer. Saves the dock's values when the first
// owner arrives, hides the dock whenever an owner remains and it is not hidden, restores the values when the
// last owner leaves. The standard call runs on a thread of the hider's own, after every earlier call, with
// callLimit, and returns at once; the other runs on the calling thread.
void want(bool wanted, const QString &owner);
void want(bool wanted, const QString &owner, const Environment &environment);
// Waits for the calls made so far to end, at most `limit`; false when they did not end in time. The ring
// process waits here before it ends, so that the dock is put back first.
// The default allows for the limit of a call and one settings request that started just before it ended.
bool settle(std::chrono::milliseconds limit = callLimit + std::chrono::seconds(3));

} // namespace DockHider
