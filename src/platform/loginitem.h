#pragma once

#include <QString>

#include <optional>

// Opening the application at login: an XDG autostart entry, "app.ondrel.Ondrel.desktop" in the user's
// autostart folder, that starts this executable. There is no approval step on Linux.
namespace platform::LoginItem {

// The entry's path.
QString path();
// Whether the entry exists and is not switched off (Hidden=true or X-GNOME-Autostart-enabled=false).
// A file that cannot be read counts as off.
bool isEnabled();
// Writes (atomically) or removes the entry for `program`; the error text shown to the user on failure,
// none on success.
std::optional<QString> setEnabled(bool enabled, const QString &program);
// The entry's text for a program path: the path quoted and escaped as the Exec key demands.
QString entryText(const QString &program);

} // namespace platform::LoginItem
