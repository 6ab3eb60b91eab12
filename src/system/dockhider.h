#pragma once

#include "system/dockdomain.h"

#include <QString>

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
// Each call reads, decides and writes under the suite's lock, so copies never lose each other's wish.
namespace DockHider {

inline constexpr const char *suiteName = "app.ring.dock";

// What a call works on; the standard one is the suite above, DockDomain::current() and the session bus.
struct Environment {
    platform::Preferences *suite = nullptr;
    DockDomain *dock = nullptr; // null: the desktop has no dock to hide; only the owners are kept
    std::function<bool(const QString &owner)> isRunning;
};

// Whether the dock is hidden the way this program hides it.
bool isHidden();
// `wanted` true: `owner` wants the dock hidden; false: no longer. Saves the dock's values when the first
// owner arrives, hides the dock whenever an owner remains and it is not hidden, restores the values when the
// last owner leaves.
void want(bool wanted, const QString &owner);
void want(bool wanted, const QString &owner, const Environment &environment);

} // namespace DockHider
