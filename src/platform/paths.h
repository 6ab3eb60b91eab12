#pragma once

#include <QString>

// Where the system keeps its files. Every folder follows the XDG variables, so a test that points
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a temporary folder runs in its own home.
namespace platform::paths {

// The bundle identifier of the application, which also names its own preferences domain.
inline constexpr const char *bundleIdentifier = "app.ondrel.Ondrel";

QString home();
// $XDG_CONFIG_HOME/ondrel/Preferences: one property-list file per preferences domain.
QString preferences();
// $XDG_DATA_HOME/ondrel: the application's own data (website icons, the converter pack…).
QString applicationSupport();
// The user's download folder (XDG_DOWNLOAD_DIR from user-dirs.dirs, else ~/Downloads).
QString downloads();
// A private folder of this user for fixed-name temporary files: $XDG_RUNTIME_DIR/ondrel when the runtime
// folder exists, else a folder made once per process with mkdtemp. Created with mode 0700; never a guessable
// name in the shared /tmp.
QString privateTemp();

} // namespace platform::paths
