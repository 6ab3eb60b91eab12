#pragma once

#include "ring/settingskeys.h"

// Update checks. No update service exists here, and the program never downloads or runs code to update
// itself: isAvailable() is false, so the status menu leaves "Check for Updates…" out. The user's choice of
// automatic checks is still kept in the preferences, so that nothing stored is lost.
namespace Updater {

inline constexpr const char *checksAutomaticallyKey = Settings::updateChecksKey;

bool isAvailable();
// The stored Boolean under the key; true when nothing (or something else) is stored.
bool checksAutomatically();
void setChecksAutomatically(bool on);

} // namespace Updater
