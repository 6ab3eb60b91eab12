#pragma once

// The channel between the ring process and the windows copy.
namespace Bridge {

// Re-reads the application's preferences from disk, so values another process of the application wrote
// become visible here. It cannot fail.
void syncPreferences();

} // namespace Bridge
