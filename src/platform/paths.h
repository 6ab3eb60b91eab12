#pragma once

#include <QString>
#include <QStringList>

// Where the system keeps its files: the one place that reads the XDG base-directory variables, so a test
// that points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a temporary folder runs in its own
// home. As the XDG rules say, a variable that is unset, empty or not an absolute path is ignored (in the
// lists, each entry that is not absolute), and the standard value applies.
namespace platform::paths {

// The bundle identifier of the application, which also names its own preferences domain.
inline constexpr const char *bundleIdentifier = "app.ondrel.Ondrel";

QString home();
// $XDG_CONFIG_HOME, else ~/.config.
QString configHome();
// $XDG_DATA_HOME, else ~/.local/share.
QString dataHome();
// $XDG_CONFIG_DIRS, else /etc/xdg: the system's configuration folders, most important first.
QStringList configDirs();
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share: the system's data folders, most important first.
QStringList dataDirs();
// The user's Trash: dataHome()/Trash; the files themselves are in its "files" folder. Need not exist.
QString trash();
// configHome()/autostart: desktop entries started at login.
QString autostart();
// $XDG_CONFIG_HOME/ondrel/Preferences: one property-list file per preferences domain.
QString preferences();
// $XDG_DATA_HOME/ondrel: the application's own data (website icons, the converter pack…).
QString applicationSupport();
// $XDG_CACHE_HOME/ondrel (else ~/.cache/ondrel): what can be made again but is kept to save the time (the
// office's profile). Need not exist.
QString cache();
// The user's download folder (XDG_DOWNLOAD_DIR from user-dirs.dirs, else ~/Downloads).
QString downloads();
// The user's desktop folder (XDG_DESKTOP_DIR from user-dirs.dirs, else ~/Desktop).
QString desktop();
// $XDG_CACHE_HOME, else ~/.cache.
QString cacheHome();
// $XDG_STATE_HOME, else ~/.local/state.
QString stateHome();
// A private folder of this user for fixed-name temporary files: $XDG_RUNTIME_DIR/ondrel when the runtime
// folder exists, else $XDG_CACHE_HOME/ondrel/temporary, so that what a killed process left there is found by
// the next one (platform/leftovers.h); a folder made once per process with mkdtemp only when neither can be
// made. Mode 0700, owned by this user (a folder that is not, or a link, is not used); never a guessable name
// in the shared /tmp.
QString privateTemp();
// A private folder of this user for state that must outlive the process and a restart of the session (the
// demo recorder's journal of what it changed on the desktop): $XDG_STATE_HOME/ondrel, mode 0700. Empty when
// it cannot be made.
QString privateState();

} // namespace platform::paths
